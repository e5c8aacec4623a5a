// Floats as the machine file writes and reads them: the shortest decimal text that reads back as
// the same float, and a reader that rounds correctly, so that a float written and read again keeps
// its bits.
//
// floatText gives exactly what std::to_chars(float) gives in its plain form: the fewest significant
// digits that read back to the value (the nearest such digits when several do), written in fixed
// or exponent notation, whichever is shorter (fixed on a tie), the exponent as printf writes it
// ("1e+20", "1e-05"). It is built on the C library's correctly rounded printf and strtof rather
// than on std::to_chars, which some standard libraries do not offer for floats.
//
// parseFloatText accepts exactly what std::from_chars(float) accepts as a whole token in its
// general form: an optional minus, decimal digits with an optional point and an optional
// exponent, or "inf", "infinity", "nan" and "nan(...)" in any case; no plus sign, no space, no
// hexadecimal.
#pragma once

#include <string>
#include <string_view>

std::string floatText(float value);

enum class FloatTextError {
    kNone,
    kNotANumber, // not the whole token is a number
    kOutOfRange, // a number beyond a float's range
};

// Reads the whole of token into value; on an error value is unchanged.
FloatTextError parseFloatText(std::string_view token, float& value);
