// The four calculation methods and their rates, which every program that computes a fee shares.
#pragma once

#include <cstdint>

#include "runtime/decimal.h"

namespace fees {

inline constexpr int32_t MethodCount = 4;

struct Method {
    const char* name;  // what the quantity counts
    double rate;       // the fee of one unit
};
inline constexpr Method Methods[MethodCount] = {
    {"Sq Ft", 0.25},
    {"Nbr Outlets", 23.75},
    {"Supv Nose Length", 112.0},
    {"Nbr Walls", 8.0},
};

// Method 1 to 4; null for any other number.
constexpr const Method* MethodOf(int32_t method) {
    return method >= 1 && method <= MethodCount ? &Methods[method - 1] : nullptr;
}

// The fee of a quantity by a method, in the fee's DECIMAL(4, 2); false (fee kept) for no method.
bool ComputeFee(int32_t method, int32_t quantity, rt::Decimal& fee);

}  // namespace fees
