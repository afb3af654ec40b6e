#pragma once
// Sines and cosines of entity angles from one shared table of 65536 sines,
// as the game computes them; built on first use.

#include <array>

namespace calyra_core {

// Entry i holds sin(i * pi * 2 / 65536) rounded to f32.
const std::array<float, 65536>& sine_table();

// The entry at the low 16 bits of trunc(angle * 10430.378), the conversion
// saturating (NaN gives index 0).
float table_sin(float radians);
// The same with 16384 added before the conversion.
float table_cos(float radians);

}  // namespace calyra_core
