/*
 * Prices a quantity at its method's unit rate: method 2 with quantity 3 gives 71.25.
 */
#include "fees/fee_rates.h"

namespace fees {

bool ComputeFee(int32_t method, int32_t quantity, rt::Decimal& fee) {
    const Method* m = MethodOf(method);
    if (m == nullptr) return false;
    rt::storedec(fee, static_cast<double>(quantity) * m->rate, 4, 2);
    return true;
}

}  // namespace fees
