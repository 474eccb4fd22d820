#include "platform/core/portable_math.hpp"

#if HANDHOLD_PLATFORM_MATH

// Built to measure the platform's own functions against these (HANDHOLD_PORTABLE_MATH=OFF):
// the same entry points, straight to the C library, and no C names defined here.
#include <cmath>

namespace hh::pmath {

float Sin(float x) { return std::sin(x); }
float Cos(float x) { return std::cos(x); }
void SinCos(float x, float& s, float& c) {
    s = std::sin(x);
    c = std::cos(x);
}
float Atan2(float y, float x) { return std::atan2(y, x); }
float Exp(float x) { return std::exp(x); }
bool Portable() { return false; }

}  // namespace hh::pmath

#else

#include <cstdint>

namespace hh::pmath {

namespace {

// std::bit_cast, which the browser build's C++ library does not have yet.
template <typename To, typename From>
constexpr To BitCast(From v) {
    return __builtin_bit_cast(To, v);
}

// One quiet NaN for every NaN result: hardware differs in which NaN an operation on a NaN
// gives, and these results should not.
constexpr float kNaN = BitCast<float>(0x7fc00000u);
constexpr float kInf = BitCast<float>(0x7f800000u);

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kPiOver2 = 0x1.921fb54442d18p+0;
constexpr double kPiOver4 = 0x1.921fb54442d18p-1;
constexpr double kPiOver6 = 0x1.0c152382d7366p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kSqrt3 = 0x1.bb67ae8584caap+0;
constexpr double kTwoMinusSqrt3 = 0x1.126145e9ecd58p-2;  // tan(pi / 12)
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;

// pi/2 in two parts: the first 33 significant bits, so that k * kPiOver2Hi is exact for any
// |k| < 2^20, and the rest.
constexpr double kPiOver2Hi = 0x1.921fb544p+0;
constexpr double kPiOver2Lo = 0x1.0b4611a626331p-34;
// Below this, the two-part reduction is exact enough (|k| = round(|x| * 2/pi) < 2^20).
constexpr float kCodyWaiteLimit = 1.0e6f;

// Rounds to the nearest whole number (ties to even) for |v| < 2^51: added to 1.5 * 2^52 the
// fraction falls off, and the low bits of the sum hold the whole number in two's complement.
constexpr double kRoundShift = 0x1.8p52;

// The binary digits of 2/pi after the point, 32 a word (computed with integer arithmetic from
// Machin's formula): enough for the largest float, whose exponent puts its 24 bits at bit 104.
constexpr std::uint32_t kTwoOverPiBits[] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
};

std::uint32_t Bits(float x) { return BitCast<std::uint32_t>(x); }
bool SignBit(float x) { return (Bits(x) >> 31) != 0; }
float Abs(float x) { return BitCast<float>(Bits(x) & 0x7fffffffu); }
bool IsNaN(float x) { return (Bits(x) & 0x7fffffffu) > 0x7f800000u; }

// 32 bits of 2/pi starting at bit `offset` (0 = the first bit after the point).
std::uint64_t TwoOverPiWord(int offset) {
    const int w = offset / 32, b = offset % 32;
    const std::uint64_t pair = (static_cast<std::uint64_t>(kTwoOverPiBits[w]) << 32) | kTwoOverPiBits[w + 1];
    return (pair << b) >> 32;
}

// Payne-Hanek: for a finite ax >= kCodyWaiteLimit, ax = q * pi/2 + r exactly enough, with
// |r| <= pi/4; returns q mod 4. ax = m * 2^e with m a 24-bit integer; ax * 2/pi is needed
// only modulo 4 and to some 64 bits after the point, so only 96 bits of 2/pi take part: the
// ones from 2 places before m's weight makes them multiples of 8.
int ReduceLarge(float ax, double& r) {
    const std::uint32_t bits = Bits(ax);
    const int e = static_cast<int>(bits >> 23) - 127 - 23;
    const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;
    // The window starts at bit `first` (1 = the first after the point) and holds 96 bits, so
    // ax * 2/pi = m * window * 2^-shift (mod 8), the lower bits of 2/pi adding under 2^-69.
    const int first = e - 2 > 1 ? e - 2 : 1;
    const int shift = first + 95 - e;  // 93 to 100
    const std::uint64_t w2 = TwoOverPiWord(first - 1), w1 = TwoOverPiWord(first + 31), w0 = TwoOverPiWord(first + 63);
    // The 120-bit product m * window as hi:lo (64 bits each).
    const std::uint64_t a0 = m * w0, a1 = m * w1, a2 = m * w2;
    const std::uint64_t t = (a0 >> 32) + (a1 & 0xffffffffu);
    const std::uint64_t lo = (t << 32) | (a0 & 0xffffffffu);
    const std::uint64_t hi = a2 + (a1 >> 32) + (t >> 32);
    // The whole part (mod 4) and the 64 bits after the point.
    int q = static_cast<int>((hi >> (shift - 64)) & 3u);
    const std::uint64_t f = (hi << (128 - shift)) | (lo >> (shift - 64));
    // A fraction of a half or more counts from the next quadrant, as a negative remainder (the
    // two's complement reading of f is exactly f - 2^64).
    q += static_cast<int>(f >> 63);
    r = static_cast<double>(static_cast<std::int64_t>(f)) * 0x1.921fb54442d18p-64;
    return q & 3;
}

// sin r and cos r on |r| <= pi/4 (a hair more at the ends), in double, as polynomials in
// z = r^2: sin r = r * S(z), cos r = C(z). The coefficients are a Chebyshev fit (made with
// mpmath's chebyfit on [0, (pi/4)^2], then rounded to double); the fit is within 3.5e-9 of
// sin and 7e-11 of cos relative, a twentieth of a float's ulp at worst. Evaluated in Estrin's
// order (pairs first), which halves the chain of dependent steps against Horner's. sin as
// r * (...) keeps sin(-0) = -0.
double SinKernel(double r) {
    const double z = r * r, z2 = z * z;
    return r * ((0x1.ffffffe583412p-1 + z * -0x1.55553fdca6b4ap-3) + z2 * (0x1.11062e0cb3726p-7 + z * -0x1.99069be0da63cp-13));
}

double CosKernel(double r) {
    const double z = r * r, z2 = z * z;
    return (0x1.ffffffff97789p-1 + z * -0x1.ffffffbdce807p-2) +
           z2 * ((0x1.55553a7ee3389p-5 + z * -0x1.6c078349adc82p-10) + z2 * 0x1.990665ec46be4p-16);
}

// sin and cos of x = q * pi/2 + r, both from one reduction: sin(x) is {S, C, -S, -C}[q mod 4]
// with S = sin r, C = cos r, and cos(x) the next entry. Picked from a table, not branched on:
// the quadrant of a tumbling body's angle is a coin toss for the branch predictor.
struct Quadrant {
    double v[4];
    int q;
    double Sin() const { return v[q]; }
    double Cos() const { return v[(q + 1) & 3]; }
};

// x finite. (Inlined: it is the whole of sinf, cosf and sincosf.)
[[gnu::always_inline]] inline Quadrant SinCosOf(float x) {
    double r;
    int q;
    const float ax = Abs(x);
    if (ax < kCodyWaiteLimit) {
        // Signed x straight through: q and r come out with x's sign (k * kPiOver2Hi is exact
        // and x - k * kPiOver2Hi is exact by Sterbenz's lemma).
        const double d = x;
        const double t = d * kTwoOverPi + kRoundShift;
        const double k = t - kRoundShift;
        q = static_cast<int>(BitCast<std::uint64_t>(t) & 3u);
        r = (d - k * kPiOver2Hi) - k * kPiOver2Lo;
    } else {
        q = ReduceLarge(ax, r);
        if (SignBit(x)) {
            // x = -(q * pi/2 + r) = (-q) * pi/2 + (-r)
            q = (4 - q) & 3;
            r = -r;
        }
    }
    const double s = SinKernel(r), c = CosKernel(r);
    return {{s, c, -s, -c}, q};
}

// atan on |u| <= tan(pi/12): the alternating series to u^19 (the next term is under 1e-13).
double AtanKernel(double u) {
    const double z = u * u;
    return u + u * z * (-1.0 / 3.0 + z * (1.0 / 5.0 + z * (-1.0 / 7.0 + z * (1.0 / 9.0 + z * (-1.0 / 11.0 +
               z * (1.0 / 13.0 + z * (-1.0 / 15.0 + z * (1.0 / 17.0 + z * (-1.0 / 19.0)))))))));
}

// atan(t) for 0 <= t <= 1: above tan(pi/12), atan(t) = pi/6 + atan((t*sqrt3 - 1) / (t + sqrt3)).
double AtanUnit(double t) {
    if (t <= kTwoMinusSqrt3) return AtanKernel(t);
    return kPiOver6 + AtanKernel((t * kSqrt3 - 1.0) / (t + kSqrt3));
}

}  // namespace

float Sin(float x) {
    if (!(Abs(x) < kInf)) return kNaN;  // sin(inf) and sin(nan)
    return static_cast<float>(SinCosOf(x).Sin());
}

float Cos(float x) {
    if (!(Abs(x) < kInf)) return kNaN;
    return static_cast<float>(SinCosOf(x).Cos());
}

namespace {

// The last few angles' sine and cosine, by the angle's bits. A physics step turns each body's
// angle into a rotation many times over (its fixtures, each contact and joint at each solver
// pass), so most calls ask again for an angle just asked for. A pure function remembered: the
// results are the same bits as computing them afresh. Every slot starts as the answer for +0.
struct SinCosMemo {
    static constexpr int kBits = 6;
    std::uint32_t key[1 << kBits] = {};
    float sine[1 << kBits] = {};
    float cosine[1 << kBits];
    SinCosMemo() {
        for (float& c : cosine) c = 1.0f;
    }
    static unsigned Slot(std::uint32_t bits) { return (bits * 0x9E3779B1u) >> (32 - kBits); }
};
thread_local SinCosMemo memo;

}  // namespace

void SinCos(float x, float& s, float& c) {
    const std::uint32_t bits = Bits(x);
    const unsigned slot = SinCosMemo::Slot(bits);
    if (memo.key[slot] == bits) {
        s = memo.sine[slot];
        c = memo.cosine[slot];
        return;
    }
    if (!(Abs(x) < kInf)) {
        s = c = kNaN;
        return;
    }
    const Quadrant v = SinCosOf(x);
    s = static_cast<float>(v.Sin());
    c = static_cast<float>(v.Cos());
    memo.key[slot] = bits;
    memo.sine[slot] = s;
    memo.cosine[slot] = c;
}

float Atan2(float y, float x) {
    if (IsNaN(x) || IsNaN(y)) return kNaN;
    const double ay = Abs(y), ax = Abs(x);
    double a;
    if (ay == 0.0 && ax == 0.0) {
        a = SignBit(x) ? kPi : 0.0;
    } else if (ay == static_cast<double>(kInf) && ax == static_cast<double>(kInf)) {
        a = SignBit(x) ? 3.0 * kPiOver4 : kPiOver4;
    } else {
        // The smaller over the larger lies in [0, 1] (0 when one side is infinite).
        a = ay <= ax ? AtanUnit(ay / ax) : kPiOver2 - AtanUnit(ax / ay);
        if (SignBit(x)) a = kPi - a;
    }
    return static_cast<float>(SignBit(y) ? -a : a);
}

float Exp(float x) {
    if (!(x >= -160.0f && x <= 128.0f)) {
        if (IsNaN(x)) return kNaN;
        return x > 0.0f ? kInf : 0.0f;  // (the infinities included)
    }
    // x = k ln2 + r with |r| <= ln2/2; the single-double ln2 costs k * 2^-53 of r at most,
    // a relative 3e-14 of the result for |k| <= 231.
    const double d = x;
    const double t = d * kInvLn2 + kRoundShift;
    const double k = t - kRoundShift;
    const double r = d - k * kLn2;
    // Taylor to r^9: the first term left out is under 1e-11 of the result.
    const double p = 1.0 + r * (1.0 + r * (1.0 / 2.0 + r * (1.0 / 6.0 + r * (1.0 / 24.0 + r * (1.0 / 120.0 +
                     r * (1.0 / 720.0 + r * (1.0 / 5040.0 + r * (1.0 / 40320.0 + r * (1.0 / 362880.0)))))))));
    // 2^k as a double (k from -231 to 185 is a normal double's exponent): the exponent field is
    // k + 1023, and k is in the low bits of t. The float conversion does the overflow to inf and
    // the rounding into the subnormals.
    const std::uint64_t biased = (BitCast<std::uint64_t>(t) + 1023u) & 0x7ffu;
    return static_cast<float>(p * BitCast<double>(biased << 52));
}

bool Portable() { return true; }

}  // namespace hh::pmath

// The C library's names for the same functions. Box2D (the system's shared library natively,
// linked statically in the browser) calls these in b2Rot and the joints; defined in the
// executable, they take the place of the C library's for every library the game loads, so the
// physics computes the same bits on both platforms.
extern "C" {
float sinf(float x) { return hh::pmath::Sin(x); }
float cosf(float x) { return hh::pmath::Cos(x); }
void sincosf(float x, float* s, float* c) { hh::pmath::SinCos(x, *s, *c); }
float atan2f(float y, float x) { return hh::pmath::Atan2(y, x); }
float expf(float x) { return hh::pmath::Exp(x); }
}

#endif
