// The operations of one range of component kinds (see component_ops.hpp).

#include "calyra-inventory/component_ops.hpp"

namespace calyra_inventory::detail {

template struct OpsOf<kOpsRangeFirst[1], kOpsRangeFirst[2]>;

const OpsRange ops_range_1{OpsOf<kOpsRangeFirst[1], kOpsRangeFirst[2]>::tables.data(),
                           OpsOf<kOpsRangeFirst[1], kOpsRangeFirst[2]>::readers.data()};

}  // namespace calyra_inventory::detail
