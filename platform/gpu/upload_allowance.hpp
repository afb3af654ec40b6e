#pragma once
// What one frame may spend on uploads and GPU set-up whose size a pack sets
// (item textures written into an atlas, particle sprites, the weapon's
// textures and buffers, its pipeline): a number of bytes and a stretch of
// time. Work that does not fit waits for the next frames. The frame's first
// piece always goes through, so a piece larger than the whole allowance is
// still made, one a frame, and nothing starves.

#include "platform/gpu/gpu.hpp"

#include <chrono>
#include <cstdint>
#include <span>

namespace platform::gpu {

inline constexpr std::uint64_t upload_bytes_per_frame = 8ull << 20;
inline constexpr std::chrono::milliseconds upload_time_per_frame{4};

class UploadAllowance {
public:
    using Clock = std::chrono::steady_clock;

    UploadAllowance() = default;
    UploadAllowance(std::uint64_t bytes, Clock::duration time) : bytes_(bytes), time_(time) {}

    // Starts a frame's allowance. Until the first frame nothing is limited.
    void start_frame();
    // Whether another piece of work may start in this frame.
    bool open() const;
    // How many of `count` units of `unit` bytes each may go now: 0 when the
    // frame is spent, at least one when it has spent nothing yet.
    std::uint64_t fit(std::uint64_t unit, std::uint64_t count) const;
    // Charges work that ran: its bytes and the time it took.
    void charge(std::uint64_t bytes, Clock::duration took);

    // What the frame has spent so far.
    std::uint64_t spent_bytes() const { return spent_bytes_; }
    Clock::duration spent_time() const { return spent_time_; }

    // One piece of work, timed from its start to its end and charged then
    // with the bytes it names.
    class Piece {
    public:
        explicit Piece(UploadAllowance& allowance, std::uint64_t bytes = 0)
            : allowance_(allowance), bytes_(bytes), start_(Clock::now()) {}
        Piece(const Piece&) = delete;
        Piece& operator=(const Piece&) = delete;
        ~Piece() { allowance_.charge(bytes_, Clock::now() - start_); }

    private:
        UploadAllowance& allowance_;
        std::uint64_t bytes_;
        Clock::time_point start_;
    };

private:
    std::uint64_t bytes_ = upload_bytes_per_frame;
    Clock::duration time_ = upload_time_per_frame;
    bool limited_ = false;
    bool started_ = false;  // something was charged in this frame
    std::uint64_t spent_bytes_ = 0;
    Clock::duration spent_time_{};
};

// Rows of tightly packed RGBA8 texels bound for one place of a texture,
// written over as many frames as the allowance asks. `pixels` stays alive
// until every row is written.
struct TextureRows {
    Origin3d origin;  // of the first row; z is the array layer
    std::uint32_t width = 0, height = 0;
    std::span<const std::byte> pixels;  // height rows of width × 4 bytes
    std::uint32_t written = 0;          // rows
    bool done() const { return written >= height; }
};

// Writes the next rows that the allowance lets through, charging their bytes
// and time. Without an allowance every row goes at once.
[[nodiscard]] Result<void> write_texture_rows(Queue& queue, const Texture& texture,
                                              TextureRows& rows, UploadAllowance* allowance);

// Bytes bound for a buffer from `offset`, written in pieces the same way.
struct BufferBytes {
    std::uint64_t offset = 0;
    std::span<const std::byte> bytes;  // a multiple of 4 long
    std::uint64_t written = 0;
    bool done() const { return written >= bytes.size(); }
};
[[nodiscard]] Result<void> write_buffer_bytes(Queue& queue, const Buffer& buffer,
                                              BufferBytes& bytes, UploadAllowance* allowance);

}  // namespace platform::gpu
