#include "calyra-client/connection_error.hpp"

#include <fmt/format.h>

namespace calyra_client {

std::string ConnectionError::display() const {
    switch (kind) {
        case Kind::Connect:
            return fmt::format("sunucuya bağlanılamadı: {}", io.message());
        case Kind::Write:
            return fmt::format("sunucuya yazılamadı: {}", io.message());
        case Kind::WriteIncomplete:
            return "sunucuya yazılamadı: failed to write whole buffer";
        case Kind::HostTooLong:
            return "sunucu adı el sıkışmaya sığmıyor";
        case Kind::TimedOut:
            return "sunucuya bağlanılamadı: zaman aşımı";
        case Kind::TaskCancelled:
            return "task cancelled";
        case Kind::TaskFailed:
            return "task failed: " + detail;
    }
    return {};
}

}  // namespace calyra_client
