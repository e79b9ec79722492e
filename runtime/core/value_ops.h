// Arithmetic and comparison on values: the compound operators with their promotion rules, the
// derived binary operators, and RValue_Compare, through which every comparison goes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/core/value.h"

// Comparison results.
constexpr int kCompareLess = -1;
constexpr int kCompareEqual = 0;
constexpr int kCompareGreater = 1;
constexpr int kCompareNotComparable = -2;

// The runtime-wide comparison epsilon (0.00001 at start); math_set_epsilon changes it.
extern double g_CompareEpsilon;
double Math_GetEpsilon();
void Math_SetEpsilon(double epsilon);

// mode 0: equality test (nothing reported for unparsable texts); mode 1: ordering test.
int RValue_Compare(const RValue* a, const RValue* b, double epsilon, int mode);

// a - b for an epsilon comparison: two infinities give 0 (equal), two NaNs 2 x epsilon (unequal);
// any other NaN difference stays NaN.
double Real_CompareDifference(double a, double b, double epsilon);

// New string records (one reference) for the string operators. A result longer than a string
// can hold reports and gives null: "unable to repeat string: result of %llu bytes is too long"
// (sizes computed in 64 bits) and "unable to add strings: result is too long"; so does one the
// memory manager has no block for ("... no memory for a result of N bytes"). A null text
// counts as empty; a count of 0 or less gives the empty string.
SharedString* String_Repeat(const char* text, int32_t n);
SharedString* String_Join(const char* left, const char* right);
// Fills out[0, total) with the len bytes of text over and over (the last copy cut at total),
// in a number of copies that grows with log(total / len), not with the repetitions.
void String_FillRepeated(char* out, size_t total, const char* text, size_t len);

// Reports "invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)".
void Code_ReportOperatorTypeError(const char* op, const RValue* left, const RValue* right);

// ---- compound operators (destination changed in place) ----------------------------------------
RValue& operator*=(RValue& a, const RValue& b);
RValue& operator+=(RValue& a, const RValue& b);
RValue& operator-=(RValue& a, const RValue& b);
RValue& operator/=(RValue& a, const RValue& b);
RValue& operator%=(RValue& a, const RValue& b);
RValue& operator++(RValue& a);
RValue& operator--(RValue& a);
RValue& operator+=(RValue& a, int n);
RValue& operator+=(RValue& a, double n);

// ---- binary operators: a copy of the left operand with the compound operator applied. The
// result owns what it holds; the caller releases it (RValue has no destructor). ----------------
RValue operator*(const RValue& a, const RValue& b);
RValue operator+(const RValue& a, const RValue& b);
RValue operator-(const RValue& a, const RValue& b);
RValue operator/(const RValue& a, const RValue& b);
RValue operator%(const RValue& a, const RValue& b);
bool operator<(const RValue& a, const RValue& b);
bool operator<=(const RValue& a, const RValue& b);
bool operator>(const RValue& a, const RValue& b);
bool operator>=(const RValue& a, const RValue& b);
bool operator==(const RValue& a, const RValue& b);
bool operator!=(const RValue& a, const RValue& b);

RValue operator+(const RValue& a, int n);
RValue operator-(const RValue& a, int n);
RValue operator*(const RValue& a, int n);
bool operator==(const RValue& a, int n);
bool operator!=(const RValue& a, int n);
bool operator<(const RValue& a, int n);
bool operator<=(const RValue& a, int n);
bool operator>(const RValue& a, int n);
bool operator>=(const RValue& a, int n);

RValue operator+(const RValue& a, double n);
RValue operator-(const RValue& a, double n);
RValue operator*(const RValue& a, double n);
RValue operator/(const RValue& a, double n);
bool operator==(const RValue& a, double n);
bool operator<(const RValue& a, double n);
bool operator<=(const RValue& a, double n);
bool operator>(const RValue& a, double n);
bool operator>=(const RValue& a, double n);

bool operator==(const RValue& a, int64_t n);

RValue operator+(int n, const RValue& b);
RValue operator-(int n, const RValue& b);
RValue operator*(int n, const RValue& b);
bool operator<(int n, const RValue& b);
bool operator>=(int n, const RValue& b);

RValue operator+(double n, const RValue& b);
RValue operator-(double n, const RValue& b);
RValue operator*(double n, const RValue& b);
RValue operator/(double n, const RValue& b);
