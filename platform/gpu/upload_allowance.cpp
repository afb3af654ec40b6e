/*
 * Spreads uploads over frames against a budget of bytes and time. start_frame clears the counters,
 * fit turns the bytes left into a number of whole units, and charge adds what a piece cost. Both
 * write functions take the same path: work out what is left, ask fit, hold a Piece while the queue
 * writes, then move `written` forward, so that the next call carries on from there.
 */
#include "platform/gpu/upload_allowance.hpp"

#include "platform/base/try.hpp"

#include <algorithm>
#include <optional>

namespace platform::gpu {

void UploadAllowance::start_frame() {
    limited_ = true;
    started_ = false;
    spent_bytes_ = 0;
    spent_time_ = Clock::duration::zero();
}

bool UploadAllowance::open() const {
    return !limited_ || !started_ || (spent_bytes_ < bytes_ && spent_time_ < time_);
}

std::uint64_t UploadAllowance::fit(std::uint64_t unit, std::uint64_t count) const {
    if (!limited_ || unit == 0) return count;
    // At least one unit goes first, even one above the budget. With 8 MiB and rows of 4096 bytes,
    // up to 2048 rows fit.
    if (!started_) return std::min(count, std::max<std::uint64_t>(1, bytes_ / unit));
    if (!open()) return 0;
    // open() has shown spent_bytes_ below bytes_, so this cannot wrap. It still gives 0 when less
    // than one unit is left.
    return std::min(count, (bytes_ - spent_bytes_) / unit);
}

void UploadAllowance::charge(std::uint64_t bytes, Clock::duration took) {
    started_ = true;
    spent_bytes_ += bytes;
    spent_time_ += took;
}

Result<void> write_texture_rows(Queue& queue, const Texture& texture, TextureRows& rows,
                                UploadAllowance* allowance) {
    const std::uint64_t row_bytes = std::uint64_t{rows.width} * 4;
    if (rows.pixels.size() < row_bytes * rows.height)
        return tl::unexpected(validation_error("texture rows beyond the pixels given"));
    const std::uint32_t left = rows.height - std::min(rows.written, rows.height);
    const auto count = static_cast<std::uint32_t>(
        allowance != nullptr ? allowance->fit(row_bytes, left) : std::uint64_t{left});
    if (count == 0) return {};
    std::optional<UploadAllowance::Piece> piece;
    // The piece charges in its destructor, so a write that TRY returns from with an error is
    // charged too.
    if (allowance != nullptr) piece.emplace(*allowance, row_bytes * count);
    TRY(queue.write_texture(
        texture, 0, {rows.origin.x, rows.origin.y + rows.written, rows.origin.z},
        rows.pixels.subspan(static_cast<std::size_t>(row_bytes * rows.written),
                            static_cast<std::size_t>(row_bytes * count)),
        {0, static_cast<std::uint32_t>(row_bytes), count}, {rows.width, count, 1}));
    // Reached only after a successful write, so a failed one leaves the same rows to be written
    // again.
    rows.written += count;
    return {};
}

Result<void> write_buffer_bytes(Queue& queue, const Buffer& buffer, BufferBytes& bytes,
                                UploadAllowance* allowance) {
    // Pieces of 4 bytes, as the queue writes them.
    constexpr std::uint64_t unit = 4;
    const std::uint64_t left =
        (bytes.bytes.size() - std::min<std::uint64_t>(bytes.written, bytes.bytes.size())) / unit;
    const std::uint64_t count = allowance != nullptr ? allowance->fit(unit, left) : left;
    if (count == 0) return {};
    std::optional<UploadAllowance::Piece> piece;
    if (allowance != nullptr) piece.emplace(*allowance, count * unit);
    TRY(queue.write_buffer(buffer, bytes.offset + bytes.written,
                           bytes.bytes.subspan(static_cast<std::size_t>(bytes.written),
                                               static_cast<std::size_t>(count * unit))));
    bytes.written += count * unit;
    return {};
}

}  // namespace platform::gpu
