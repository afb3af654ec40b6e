/*
 * Packs recorded commands back to back into raw memory blocks and later walks them in order,
 * running or merely destroying each one. Space comes from allocate, and both apply and drop go
 * through run_block, where every command ends with its destructor. Moving a queue hands over its
 * blocks and leaves the source empty.
 */
#include "platform/ecs/commands.hpp"

#include <algorithm>

namespace platform::ecs {

CommandQueue::CommandQueue() = default;

CommandQueue::CommandQueue(CommandQueue&& other) noexcept {
    *this = std::move(other);
}

CommandQueue& CommandQueue::operator=(CommandQueue&& other) noexcept {
    if (this != &other) {
        drop();
        blocks_ = std::move(other.blocks_);
        count_ = other.count_;
        other.blocks_.clear();
        other.count_ = 0;
    }
    return *this;
}

CommandQueue::~CommandQueue() {
    drop();
}

void CommandQueue::apply(World& world) {
    while (count_ > 0) {
        // Taking the blocks out first lets a running command push into this queue without
        // disturbing the storage being walked; the loop runs those in another round.
        auto blocks = std::move(blocks_);
        blocks_.clear();
        count_ = 0;
        for (auto& b : blocks) run_block(b, &world);
    }
}

void* CommandQueue::allocate(std::size_t n) {
    n = round_up(n);
    // Blocks never grow, so a recorded command keeps its address. With 96 bytes left, a 112-byte
    // request opens a 16384-byte block, while 20000 bytes get a block of exactly that size.
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < n) {
        std::size_t cap = std::max(block_size, n);
        Block b;
        b.data.reset(static_cast<std::byte*>(
            ::operator new[](cap, std::align_val_t{alignof(std::max_align_t)})));
        b.capacity = cap;
        blocks_.push_back(std::move(b));
    }
    Block& b = blocks_.back();
    void* at = b.data.get() + b.used;
    b.used += n;
    return at;
}

void CommandQueue::run_block(Block& b, World* world) {
    std::size_t off = 0;
    while (off < b.used) {
        auto* h = reinterpret_cast<Header*>(b.data.get() + off);
        std::uint32_t size = h->size;
        h->call(b.data.get() + off + header_size, world);
        off += size;
    }
    b.used = 0;
}

void CommandQueue::drop() {
    // Unrun commands still need their destructors, because freeing a block releases only bytes.
    for (auto& b : blocks_) run_block(b, nullptr);
    blocks_.clear();
    count_ = 0;
}

void detail::missing_entity(std::string_view what, Entity e) {
    QLOG_WARN(commands_log_target,
              "Could not {} entity {}: it does not exist; the command is dropped", what, e);
}

}  // namespace platform::ecs
