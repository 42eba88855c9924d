#include "quor/quorbase/univconst.hpp"

namespace quor {

constexpr Array<double, 0, 1000> uc_LnFactorial = {{
#include "quor/quorbase/internal/ln_factorial.inc"
}};

// The generated list must fill the table: a short list would leave zeros at the end.
static_assert(uc_LnFactorial[1000] == 5912.12817848816);

}  // namespace quor
