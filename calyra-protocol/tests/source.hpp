#pragma once
// A scripted socket for the frame layer's tests: each step hands out bytes
// (at most what the reader asks for, the rest stays for the next read),
// reports nothing to read, the end of the stream or an error.

#include "calyra-protocol/read/frame.hpp"

#include <cstring>
#include <deque>
#include <vector>

namespace calyra_protocol::testing {

class ScriptedSource final : public ByteSource {
public:
    struct Step {
        ReadOutcome::Kind kind = ReadOutcome::Kind::Data;
        std::vector<std::uint8_t> bytes;
    };

    void data(std::vector<std::uint8_t> bytes) {
        steps_.push_back({ReadOutcome::Kind::Data, std::move(bytes)});
    }
    void would_block() { steps_.push_back({ReadOutcome::Kind::WouldBlock, {}}); }
    void closed() { steps_.push_back({ReadOutcome::Kind::Closed, {}}); }
    void error() { steps_.push_back({ReadOutcome::Kind::Error, {}}); }

    std::size_t reads() const { return reads_; }
    bool exhausted() const { return steps_.empty(); }

    ReadOutcome try_read(std::span<std::uint8_t> into) override {
        ++reads_;
        if (steps_.empty()) return {ReadOutcome::Kind::WouldBlock, 0, {}};
        Step& step = steps_.front();
        if (step.kind == ReadOutcome::Kind::Error) {
            steps_.pop_front();
            return {ReadOutcome::Kind::Error, 0,
                    IoError::from_code(std::make_error_code(std::errc::connection_reset))};
        }
        if (step.kind != ReadOutcome::Kind::Data) {
            const auto kind = step.kind;
            steps_.pop_front();
            return {kind, 0, {}};
        }
        const std::size_t n = std::min(into.size(), step.bytes.size());
        std::memcpy(into.data(), step.bytes.data(), n);
        step.bytes.erase(step.bytes.begin(), step.bytes.begin() + static_cast<std::ptrdiff_t>(n));
        if (step.bytes.empty()) steps_.pop_front();
        return {ReadOutcome::Kind::Data, n, {}};
    }

private:
    std::deque<Step> steps_;
    std::size_t reads_ = 0;
};

}  // namespace calyra_protocol::testing
