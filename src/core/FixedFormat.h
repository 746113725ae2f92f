#pragma once
// Fast writers of the numbers of large texts (mesh files): the bytes the C
// library's "%.Nf" and "%d" give in the "C" locale, without printf's cost.
//
// WriteFixedC rounds the exact binary value of a double to N decimals, ties
// to even, as glibc's printf does. For |value| < 1e9 and N <= 9 the value is
// scaled by 10^N in 128-bit integers, which is exact (a 53-bit mantissa times
// a 30-bit power of ten), so the rounding needs no floating-point operation;
// other values go through std::to_chars, which is exact as well. A negative
// value that rounds to zero keeps its sign ("-0.000000"), as printf does.
//
// Each writer stores at out and answers the end of what it wrote; out must
// have room for kFixedCMaxChars (or kIntCMaxChars) bytes.
#include <cstdint>

// Sign, 309 integer digits of the largest double, point, up to 9 decimals,
// or the longest of "-nan" and "-inf".
constexpr int kFixedCMaxChars = 1 + 309 + 1 + 9;
constexpr int kIntCMaxChars = 20;

// decimals: 0..9.
char* WriteFixedC(char* out, double value, int decimals);
char* WriteIntC(char* out, std::int64_t value);
