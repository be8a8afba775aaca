// Counts the pixels where the picture with the tree (Picture) differs from the same scene
// without it (Empty), over a grid of Columns x Rows samples, and parses only when at least
// MinPixels of them differ. Prints "tree pixels: N of M".
#version 3.7;
global_settings { assumed_gamma 1.0 }
#include "functions.inc"
#declare P = pigment { image_map { png Picture } }
#declare E = pigment { image_map { png Empty } }
#declare Count = 0;
#declare I = 0;
#while (I < Columns)
  #declare J = 0;
  #while (J < Rows)
    #declare At = <(I + 0.5) / Columns, (J + 0.5) / Rows, 0>;
    #declare C = eval_pigment(P, At);
    #declare D = eval_pigment(E, At);
    #if (vlength(<C.red - D.red, C.green - D.green, C.blue - D.blue>) > 0.05)
      #declare Count = Count + 1;
    #end
    #declare J = J + 1;
  #end
  #declare I = I + 1;
#end
#debug concat("tree pixels: ", str(Count, 0, 0), " of ", str(Columns * Rows, 0, 0), "\n")
#if (Count < MinPixels)
  #error concat("only ", str(Count, 0, 0), " pixels show the tree")
#end
camera { location -z look_at 0 }
