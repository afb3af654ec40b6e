// The operations of one range of component kinds (see component_ops.hpp).

#include "calyra-inventory/component_ops.hpp"

namespace calyra_inventory::detail {

template struct OpsOf<kOpsRangeFirst[3], kOpsRangeFirst[4]>;

const OpsRange ops_range_3{OpsOf<kOpsRangeFirst[3], kOpsRangeFirst[4]>::tables.data(),
                           OpsOf<kOpsRangeFirst[3], kOpsRangeFirst[4]>::readers.data()};

}  // namespace calyra_inventory::detail
