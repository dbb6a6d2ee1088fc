/*
 * Conversions and arithmetic where the edge cases matter: degree angles to and from quaternions,
 * number text, and integer sums that stop at the limits. The two rotation functions are a pair and
 * must agree on the same axis order, since the matrix elements QuatToEuler reads are picked for
 * the product EulerToQuat builds. Number text passes through one template for float and double, so
 * a float gets the digits a float needs instead of its longer double expansion. The functions
 * share no state.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

namespace hr {

glm::quat EulerToQuat(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) {
        w += 360.0f;
    }
    // A tiny negative angle such as -1e-6 becomes 360 after the addition, because float cannot
    // hold 359.999999, so values this close to a full turn are folded to 0 to stay below 360.
    if (w >= 360.0f - 1e-4f) {
        w = 0.0f;
    }
    return w;
}
}  // namespace

glm::vec3 QuatToEuler(const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row]. For R = Ry Rx Rz, row 1 col 2 is -sin(x).
    const float m12 = m[2][1];
    // Rounding can push the element slightly past 1, where asin would return NaN.
    const float sx = glm::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y;
    float z;
    // The limit is reached about 0.26 degrees from straight up or down. Beyond it cos(x) is nearly
    // zero, and so are both arguments of each atan2 below.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole turn into y.
        z = 0.0f;
        // With z at 0 the matrix is Ry * Rx, whose first column holds cos(y) and -sin(y), so y can
        // still be read from it.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

double RoundHalfToEven(double value) {
    // Relies on the default rounding mode, to nearest with ties to even: 2.5 gives 2 and 3.5 gives
    // 4.
    return std::nearbyint(value);
}

namespace {
#if defined(__cpp_lib_to_chars)
template <typename F>
std::string ShortestText(F value) {
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof(buf), value);
    if (ec != std::errc()) {
        return "0";
    }
    return std::string(buf, ptr);
}
#else
// A standard library without floating-point to_chars (the browser build's): the fewest
// significant digits that read back as `value`, written fixed or in exponent form, whichever is
// shorter (fixed on a tie), as to_chars writes them.
template <typename F>
std::string ShortestText(F value) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    }
    char exponent[64];
    int digits = 1;
    // If no shorter form reads back equal, the loop ends with digits at max_digits10, which is
    // enough to restore any finite value.
    for (; digits < std::numeric_limits<F>::max_digits10; ++digits) {
        std::snprintf(exponent, sizeof(exponent), "%.*e", digits - 1, static_cast<double>(value));
        const F back = std::is_same_v<F, float> ? std::strtof(exponent, nullptr)
                                                : static_cast<F>(std::strtod(exponent, nullptr));
        if (back == value) {
            break;
        }
    }
    std::snprintf(exponent, sizeof(exponent), "%.*e", digits - 1, static_cast<double>(value));
    const int power = std::atoi(std::strchr(exponent, 'e') + 1);
    char fixed[400];
    // For 29.9 there are 3 digits and the power is 1, so 1 decimal is printed. 100000 has 1 digit
    // and power 5, so the count is held at 0, and the shorter "1e+05" wins over "100000".
    std::snprintf(fixed, sizeof(fixed), "%.*f", std::max(0, digits - 1 - power),
                  static_cast<double>(value));
    return std::strlen(fixed) <= std::strlen(exponent) ? fixed : exponent;
}
#endif

template <typename F>
std::string Shortest(F value) {
    std::string s = ShortestText(value);
    if (s == "-0") {
        s = "0";
    }
    return s;
}
}  // namespace

std::string ShortestDecimal(double value) {
    return Shortest(value);
}
std::string ShortestDecimal(float value) {
    return Shortest(value);
}

int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        // A sum overflows only when both operands have the same sign, so the sign of b tells which
        // end was passed.
        return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    return sum;
}

int SaturatingSub(int a, int b) {
    int difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        // Subtracting a negative can only overflow upwards, hence the test is the reverse of the
        // one in SaturatingAdd.
        return b < 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    return difference;
}

}  // namespace hr
