#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Number and text forms that never depend on the C locale: '.' as the decimal point, no group separators.
namespace engine::text {

/// Plain decimal, a minus sign for negatives.
std::string Int(long long v);
/// Pattern "0": no decimals, a value exactly halfway rounded away from zero (2.5 -> "3").
std::string Pattern0(double v);
/// Pattern "0.0": one decimal, halfway away from zero (0.25 -> "0.3").
std::string Pattern0_0(double v);
/// Default number form: the shortest text that reads back to the same float (44 -> "44", 40.5 -> "40.5").
std::string Default(float v);
/// Replaces {0}, {1}, ... with the arguments; "{{" and "}}" give braces; an unknown index stays as written.
std::string Format(std::string_view pattern, std::initializer_list<std::string> args);
/// Nearest whole number, halfway going to the even neighbour (12.5 -> 12, 13.5 -> 14).
int RoundHalfEven(double v);

}  // namespace engine::text
