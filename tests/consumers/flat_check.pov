// Parses only when the picture named by the constant Picture is not one flat colour.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#include "functions.inc"
#declare P = pigment { image_map { png Picture } }
#declare First = eval_pigment(P, <0.005, 0.005, 0>);
#declare Differs = false;
#declare I = 0;
#while (I < 64)
  #declare J = 0;
  #while (J < 48)
    #declare C = eval_pigment(P, <(I + 0.5) / 64, (J + 0.5) / 48, 0>);
    #if (vlength(<C.red, C.green, C.blue> - <First.red, First.green, First.blue>) > 0.02)
      #declare Differs = true;
    #end
    #declare J = J + 1;
  #end
  #declare I = I + 1;
#end
#if (!Differs)
  #error "the picture is one flat colour"
#end
camera { location -z look_at 0 }
