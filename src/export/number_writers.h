// The number calls every export sink offers (the file itself, or a piece of text formatted on
// another thread): each number is formatted straight into the sink's own buffer. A sink
// provides Free(n), a place with room for n more characters, and Advance(end), which takes
// what was written up to end.
#pragma once

#include "model/number_format.h"

namespace grove {

template <class Sink>
class NumberWriters {
 public:
  // floor(value × 10^decimals) / 10^decimals, in the trimmed POV form (".25") or the plain
  // form ("0.25").
  void PovRoundedDown(double value, int decimals) {
    Sink& s = static_cast<Sink&>(*this);
    s.Advance(WritePovRoundedDown(s.Free(MaxNumberChars), value, decimals));
  }
  void PlainRoundedDown(double value, int decimals) {
    Sink& s = static_cast<Sink&>(*this);
    s.Advance(WritePlainRoundedDown(s.Free(MaxNumberChars), value, decimals));
  }
  void Integer(long long value) {
    Sink& s = static_cast<Sink&>(*this);
    s.Advance(WriteInteger(s.Free(MaxNumberChars), value));
  }
};

}  // namespace grove
