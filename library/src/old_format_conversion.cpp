// Converting a cave of the older own format into the current meaning.
#include "cave_params.h"
#include "log.h"

namespace gallmond {

void CaveParamsExt::TransformFromOldQX7K() {
    LogFailedPrecondition("CaveParamsExt::TransformFromOldQX7K", "NotAvailable");
}

void CaveParamsExt::ConvertOldRandomFill() {
    LogFailedPrecondition("CaveParamsExt::ConvertOldRandomFill", "NotAvailable");
}

} // namespace gallmond
