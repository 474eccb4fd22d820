// The transcendental functions the simulation calls, computed the same way on every platform.
//
// The C library's sinf and friends are only required to be close: glibc and the browser's musl
// round some results the other way in the last bit, and a ragdoll grows one bit into another
// climb. These are written with nothing but IEEE basic operations (+, -, *, /, conversions),
// evaluated in a fixed order, so x86-64 and WebAssembly give the same bits. Each one works in
// double and rounds once to float: accurate to about half an ulp, not correctly rounded, and the
// same everywhere (the build turns off contraction into fused multiply-adds).
//
// The functions that IEEE defines exactly (sqrt, fmod, floor, ceil, trunc, round, fabs) give the
// same bits from any conforming library and are not here.
//
// This header includes no math header on purpose: portable_math.cpp also defines the C names
// (sinf, cosf, sincosf, atan2f, expf) that Box2D calls, so its calls land here too.
#pragma once

namespace hh::pmath {

// Angles in radians. Any finite argument, however large, is reduced exactly against 2/pi.
float Sin(float x);
float Cos(float x);
void SinCos(float x, float& s, float& c);

// The angle of (x, y) in (-pi, pi], with the C library's signed zeros and infinities.
float Atan2(float y, float x);

// e^x; overflows to +inf above about 88.72 and underflows through the subnormals to +0.
float Exp(float x);

// True when this build uses these functions (the default); false when it was built to call the
// platform's own for comparison (HANDHOLD_PORTABLE_MATH=OFF).
bool Portable();

}  // namespace hh::pmath
