/*
 * Takes the server's byte stream in blocks, cuts it into frames and gives back what should be let
 * through, while copying out what the proxy wants to know. feed() first completes a frame carried
 * over in pending_, then split() walks the block; handle() reads each frame according to state_
 * and either passes its bytes or writes a replacement. Packets seen here change state_ and
 * compressed_, which decide how the very next frame is cut and read, so blocks must be fed in
 * stream order. Output is gathered as runs and becomes usable spans only in FrameOutput::finish().
 */
#include "client-net/proxy/frame_tracker.hpp"

#include "calyra-buf/primitives.hpp"
#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"
#include "calyra-protocol/packets/game/misc.hpp"
#include "calyra-protocol/packets/game/packet_union.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace client_net::proxy {

namespace {

using calyra_buf::Cursor;

void append_varint(std::uint32_t v, std::vector<std::uint8_t>& out) {
    calyra_buf::write_varint_u32(v, out);
}

// Lengths beyond 32 bits become the largest 32-bit value instead of wrapping to a small one.
std::uint32_t capped_length(std::size_t n) {
    return static_cast<std::uint32_t>(
        std::min<std::size_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

// A disconnect in the stream's state, carrying `reason`.
std::optional<std::pair<std::uint32_t, std::vector<std::uint8_t>>> disconnect_packet(
    ProxyStreamState state, std::string_view reason) {
    std::vector<std::uint8_t> payload;
    // Login carries the reason as JSON text under id 0, while the later states carry it as binary
    // NBT under ids of their own.
    if (state == ProxyStreamState::Login) {
        (void)calyra_buf::write_string(fmt::format(R"({{"text":"{}"}})", reason), payload);
        return std::pair{0u, std::move(payload)};
    }
    // A bare string tag is a text in network NBT; the reason has no NUL, so
    // its modified UTF-8 form is its UTF-8 form.
    payload.push_back(8);
    // The length goes out as two bytes, high byte first: a reason of 300 bytes gives 1, 44.
    payload.push_back(static_cast<std::uint8_t>(reason.size() >> 8));
    payload.push_back(static_cast<std::uint8_t>(reason.size()));
    payload.insert(payload.end(), reason.begin(), reason.end());
    if (state == ProxyStreamState::Configuration) return std::pair{2u, std::move(payload)};
    if (state == ProxyStreamState::Play) return std::pair{32u, std::move(payload)};
    // Passthrough has no disconnect, as its bytes are no longer read as frames; split() returns
    // before it could ask for one.
    return std::nullopt;
}

}  // namespace

FrameTracker::FrameTracker(std::optional<ProxyInspector> inspector,
                           std::optional<platform::rt::Sender<ProxyMessage>> messages)
    : ids_(proxy_packet_ids()), inspector_(std::move(inspector)), messages_(std::move(messages)) {}

// Counts spans_, so it gives 0 until finish() has built them from the runs.
std::size_t FrameOutput::size() const {
    std::size_t n = 0;
    for (const auto& piece : spans_) n += piece.size();
    return n;
}

void FrameOutput::append_to(std::vector<std::uint8_t>& out) const {
    for (const auto& piece : spans_) out.insert(out.end(), piece.begin(), piece.end());
}

void FrameOutput::clear() {
    runs_.clear();
    written_.clear();
    spans_.clear();
}

void FrameOutput::pass(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    // Frames that follow each other in the block make one piece.
    if (!runs_.empty() && runs_.back().at != nullptr &&
        runs_.back().at + runs_.back().size == bytes.data()) {
        // With a 10-byte frame followed directly by a 20-byte one, the run grows from 10 to 30
        // bytes and still costs one piece.
        runs_.back().size += bytes.size();
        return;
    }
    runs_.push_back({bytes.data(), 0, bytes.size()});
}

// Runs of written_ are kept as offsets, since a later frame may make the vector grow and move its
// bytes. A run that starts where the last one ended is merged with it: 11 bytes at 0 and then 9 at
// 11 become one run of 20. A passed frame in between prevents the merge, which keeps stream order.
void FrameOutput::end_written(std::size_t start) {
    const std::size_t n = written_.size() - start;
    if (n == 0) return;
    if (!runs_.empty() && runs_.back().at == nullptr &&
        runs_.back().offset + runs_.back().size == start) {
        runs_.back().size += n;
        return;
    }
    runs_.push_back({nullptr, start, n});
}

// Turns offsets into pointers, so it must come after the last write to written_; feed() calls it
// on each of its return paths.
void FrameOutput::finish() {
    spans_.clear();
    for (const Piece& p : runs_)
        spans_.emplace_back(p.at != nullptr ? p.at : written_.data() + p.offset, p.size);
}

// The bytes are copied before returning, so `out` stays valid across later feeds. On false it
// still receives what was gathered, the disconnect included.
bool FrameTracker::feed(std::span<const std::uint8_t> block, std::vector<std::uint8_t>& out) {
    FrameOutput gathered;
    const bool go_on = feed(block, gathered);
    gathered.append_to(out);
    return go_on;
}

bool FrameTracker::feed(std::span<const std::uint8_t> block, FrameOutput& out) {
    out.clear();
    // The last block's output is written by now.
    completed_.consume(completed_.unread().size());
    std::span<const std::uint8_t> rest = block;
    if (!pending_.empty()) {
        // Only the bytes the carried frame lacks are copied; the rest of the
        // block is let through from where it lies.
        rest = complete_pending(block);
        // pending_ holds at most one whole frame here, so split() uses all of it, uses nothing, or
        // refuses it.
        auto used = split(pending_.unread(), out);
        if (!used) {
            pending_.consume(pending_.unread().size());
            out.finish();
            return false;
        }
        if (*used == 0) {
            out.finish();
            return true;  // the block ended before the frame did
        }
        // The frame's bytes stay put until the output is written.
        std::swap(pending_, completed_);
    }
    auto used = split(rest, out);
    // pending_ is empty at this point, either from the start or through the swap with the emptied
    // completed_, so the tail starts a fresh carried frame. After a refusal the rest of the block
    // is not kept.
    if (used) pending_.append(rest.subspan(*used));
    out.finish();
    return used.has_value();
}

std::span<const std::uint8_t> FrameTracker::complete_pending(std::span<const std::uint8_t> block) {
    while (!block.empty()) {
        const auto have = pending_.unread();
        const auto frame = calyra_protocol::frame_at(have, framing());
        // A refused length or a whole frame is split()'s to take.
        if (!frame || *frame) break;
        // Until its length prefix is whole, the frame's size is not known.
        const auto size = calyra_protocol::frame_size(have);
        // A frame of 100 bytes with 30 at hand lacks 70; a block of 20 supplies 20 and the loop
        // ends with the frame still open. While the prefix is incomplete a single byte is taken
        // per round, so bytes of the following frame are never pulled in.
        const std::size_t lacking = size ? *size - have.size() : 1;
        const std::size_t n = std::min(lacking, block.size());
        pending_.append(block.first(n));
        block = block.subspan(n);
    }
    return block;
}

// For a 20-byte frame followed by 5 bytes of the next, the result is 20 and feed() stores the 5.
// Zero means that no frame is complete yet, which differs from none.
std::optional<std::size_t> FrameTracker::split(std::span<const std::uint8_t> data,
                                               FrameOutput& out) {
    std::size_t at = 0;
    while (at < data.size()) {
        const auto rest = data.subspan(at);
        // Checked anew for each frame, because handle() may have just switched the state; whatever
        // follows in the same block then goes out unread.
        if (state_ == ProxyStreamState::Passthrough) {
            out.pass(rest);
            return data.size();
        }
        auto frame = calyra_protocol::frame_at(rest, framing());
        if (!frame) {
            // Waiting for such a frame would hold an unbounded amount of the
            // server's data, and the session core would refuse it anyway.
            if (auto packet = disconnect_packet(state_, texts::oversize_frame))
                append_frame(packet->first, packet->second, out);
            return std::nullopt;
        }
        if (!*frame) return at;
        handle(rest.first((*frame)->size), (*frame)->body, out);
        at += (*frame)->size;
    }
    return at;
}

// With compression on, the returned payload may lie in peeked_ or inflated_, which later calls
// reuse, so finish with it before calling again. Without compression `whole` makes no difference,
// as the body is read in place.
std::optional<std::pair<std::uint32_t, std::span<const std::uint8_t>>> FrameTracker::packet(
    std::span<const std::uint8_t> body, bool whole) {
    std::span<const std::uint8_t> bytes = body;
    if (compressed_) {
        if (whole) {
            // The session core enforces the threshold; the proxy only reads.
            if (!calyra_protocol::inflate_body_into(body, 0, inflated_)) return std::nullopt;
            bytes = inflated_;
        } else {
            // Inflating just a few bytes is enough for the id, which takes at most five as a
            // 32-bit varint, and spares the cost for packets nobody watches.
            auto peeked = calyra_protocol::inflate_body_prefix(body, kPeekBytes, peeked_);
            if (!peeked) return std::nullopt;
            bytes = *peeked;
        }
    }
    Cursor c(bytes);
    auto id = calyra_buf::read_varint_u32(c);
    if (!id) return std::nullopt;
    return std::pair{*id, c.rest()};
}

// The length counts everything after itself. A Play disconnect with a 5-byte reason has a payload
// of 8; under compression the body is 1 + 1 + 8 = 10, so the frame starts 10, 0, 32. The 0 marks
// the body as sent uncompressed, so nothing has to be deflated.
void FrameTracker::append_frame(std::uint32_t id, std::span<const std::uint8_t> payload,
                                FrameOutput& out) const {
    std::vector<std::uint8_t>& w = out.written_;
    const std::size_t start = w.size();
    const std::size_t body = (compressed_ ? 1 : 0) + calyra_buf::varint_size(id) + payload.size();
    append_varint(capped_length(body), w);
    if (compressed_) w.push_back(0);
    append_varint(id, w);
    w.insert(w.end(), payload.begin(), payload.end());
    out.end_written(start);
}

void FrameTracker::send(ProxyMessage message) {
    if (messages_) (void)messages_->send(std::move(message));
}

// A packet that cannot be read is no error here: the frame goes out unchanged and the state stays
// as it was.
void FrameTracker::handle(std::span<const std::uint8_t> frame, std::span<const std::uint8_t> body,
                          FrameOutput& out) {
    std::optional<std::vector<std::uint8_t>> replacement;
    std::uint32_t id = 0;
    switch (state_) {
        case ProxyStreamState::Login: {
            if (auto split = packet(body, true)) (void)handle_login(split->first, split->second);
            break;
        }
        case ProxyStreamState::Configuration: {
            auto peek = packet(body, false);
            if (!peek) break;
            id = peek->first;
            if (id == ids_.finish_configuration) {
                // Switched at once, since the next frame may already be a play packet in the same
                // block.
                state_ = ProxyStreamState::Play;
            } else if (id == ids_.custom_payload_configuration) {
                hand_custom_payload(body);
            } else if (inspector_ && is_inspected_configuration_id(id)) {
                if (auto full = packet(body, true))
                    inspect_configuration_packet(*inspector_, full->first, full->second);
            }
            break;
        }
        case ProxyStreamState::Play: {
            auto peek = packet(body, false);
            if (!peek) break;
            id = peek->first;
            replacement = handle_play(id, body);
            break;
        }
        case ProxyStreamState::Passthrough:
            break;
    }
    if (replacement)
        append_frame(id, *replacement, out);
    else
        out.pass(frame);
}

// The callback gets state_ to tell configuration from play. Its data is a view into the frame or
// inflated_, so it has to be copied to outlive the call.
void FrameTracker::hand_custom_payload(std::span<const std::uint8_t> body) {
    if (!inspector_ || !inspector_->custom_payload) return;
    auto split = packet(body, true);
    if (!split) return;
    Cursor c(split->second);
    auto channel = calyra_buf::read_string(c);
    if (!channel) return;
    inspector_->custom_payload(state_, *channel, c.rest());
}

std::optional<std::vector<std::uint8_t>> FrameTracker::handle_login(
    std::uint32_t id, std::span<const std::uint8_t> payload) {
    if (id == ids_.login_compression) {
        Cursor c(payload);
        // A negative threshold turns compression off, zero or more turns it on. This frame was
        // already cut under the old setting; the new one applies from the next.
        if (auto threshold = calyra_buf::read_varint(c)) compressed_ = *threshold >= 0;
    } else if (id == ids_.hello) {
        state_ = ProxyStreamState::Passthrough;
        send(proxy_message::Passthrough{});
    } else if (id == ids_.login_finished) {
        state_ = ProxyStreamState::Configuration;
        if (inspector_) {
            Cursor c(payload);
            if (auto u = calyra_buf::read_uuid(c)) inspector_->local_player = *u;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> FrameTracker::handle_play(
    std::uint32_t id, std::span<const std::uint8_t> body) {
    if (id == ids_.start_configuration) {
        state_ = ProxyStreamState::Configuration;
        if (inspector_) post_hud_event(*inspector_, hud::ConfigurationEntered{});
        return std::nullopt;
    }
    if (id == ids_.custom_payload_play) {
        hand_custom_payload(body);
        return std::nullopt;
    }
    // Decoding takes precedence: an id that is also an item packet goes through
    // rewrite_play_packet() and does not reach the stripping at the end.
    const bool decoded = inspector_ && is_decoded_play_id(id);
    const auto item_kind = item_packet_index(id);
    if (!decoded && !item_kind && id != ids_.cooldown && id != ids_.level_particles)
        return std::nullopt;
    auto split = packet(body, true);
    if (!split) return std::nullopt;
    const auto payload = split->second;
    if (decoded) {
        decode_play_packet(*inspector_, id, payload);
        return rewrite_play_packet(id, payload);
    }
    if (id == ids_.cooldown) {
        Cursor c(payload);
        auto group = calyra_buf::read_string(c);
        if (!group) return std::nullopt;
        auto ticks = calyra_buf::read_varint(c);
        if (!ticks) return std::nullopt;
        // Negative ticks are sent as 0. The message is a side copy, and the server's frame still
        // goes through unchanged.
        send(proxy_message::Cooldown{std::move(*group), std::max(*ticks, 0)});
        return std::nullopt;
    }
    if (id == ids_.level_particles) {
        Cursor c(payload);
        auto read = calyra_protocol::packets::game::read_game_clientbound_packet(id, c);
        if (!read) return std::nullopt;
        using Record = calyra_protocol::packets::game::ClientboundLevelParticles;
        const auto* record = read->get_if<Record>();
        if (record == nullptr) return std::nullopt;
        // The record is copied to the heap so the message can own it; `read` ends with this call.
        auto owned = std::make_unique<Record>(*record);
        // The count travels signed; a negative one means none.
        if (static_cast<std::int32_t>(owned->count) < 0) owned->count = 0;
        send(proxy_message::Particles{std::move(owned)});
        return std::nullopt;
    }
    // item_kind is set here: the early return let through only decoded, item, cooldown and
    // particle ids, and the other three have returned.
    return strip_item_predicate_matchers(*item_kind, payload);
}

}  // namespace client_net::proxy
