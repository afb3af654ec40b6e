// The operations of one range of component kinds (see component_ops.hpp).

#include "calyra-inventory/component_ops.hpp"

namespace calyra_inventory::detail {

template struct OpsOf<kOpsRangeFirst[2], kOpsRangeFirst[3]>;

const OpsRange ops_range_2{OpsOf<kOpsRangeFirst[2], kOpsRangeFirst[3]>::tables.data(),
                           OpsOf<kOpsRangeFirst[2], kOpsRangeFirst[3]>::readers.data()};

}  // namespace calyra_inventory::detail
