// The JSON forms of the launcher's stored copies of the stats service's
// replies.
#include "quenk-core/stats_records.hpp"

QUENK_STATS_CACHE_RECORDS()
