// The operations of one range of component kinds (see component_ops.hpp).

#include "calyra-inventory/component_ops.hpp"

namespace calyra_inventory::detail {

template struct OpsOf<kOpsRangeFirst[0], kOpsRangeFirst[1]>;

const OpsRange ops_range_0{OpsOf<kOpsRangeFirst[0], kOpsRangeFirst[1]>::tables.data(),
                           OpsOf<kOpsRangeFirst[0], kOpsRangeFirst[1]>::readers.data()};

}  // namespace calyra_inventory::detail
