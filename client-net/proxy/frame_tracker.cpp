#include "client-net/proxy/frame_tracker.hpp"

#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"
#include "calyra-protocol/packets/game/packet.hpp"
#include "calyra-protocol/read/frame.hpp"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace client_net::proxy {

namespace {

using calyra_buf::Cursor;

// A VarInt of at most five bytes at the front of `data`: its value and
// length, or none when it does not end within them.
std::optional<std::pair<std::uint32_t, std::size_t>> prefix_varint(
    std::span<const std::uint8_t> data) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(data.size(), 5); ++i) {
        value |= static_cast<std::uint32_t>(data[i] & 0x7F) << (7 * i);
        if ((data[i] & 0x80) == 0) return std::pair{value, i + 1};
    }
    return std::nullopt;
}

void append_varint(std::uint32_t v, std::vector<std::uint8_t>& out) {
    calyra_buf::write_varint_u32(v, out);
}

std::uint32_t capped_length(std::size_t n) {
    return static_cast<std::uint32_t>(
        std::min<std::size_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

// The id at the front of the packet bytes and the payload after it.
std::optional<std::pair<std::uint32_t, std::span<const std::uint8_t>>> split_id(
    std::span<const std::uint8_t> packet) {
    if (packet.empty()) return std::nullopt;
    auto id = prefix_varint(packet);
    if (!id) return std::nullopt;
    return std::pair{id->first, packet.subspan(id->second)};
}

std::optional<std::vector<std::uint8_t>> inflate_prefix(std::span<const std::uint8_t> data,
                                                        std::size_t size) {
    std::vector<std::uint8_t> out(size);
    z_stream z{};
    if (inflateInit2(&z, 15) != Z_OK) return std::nullopt;
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    bool ok = false;
    while (true) {
        if (z.avail_out == 0) {
            ok = true;
            break;
        }
        const uInt in_before = z.avail_in, out_before = z.avail_out;
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            ok = true;
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
        if (z.avail_in == in_before && z.avail_out == out_before) break;
    }
    // Only ever shrinks: erase rather than resize, whose growing branch GCC
    // cannot rule out and warns about.
    const std::size_t produced = out.size() - std::min<std::size_t>(z.avail_out, out.size());
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(produced), out.end());
    inflateEnd(&z);
    if (!ok) return std::nullopt;
    return out;
}

// A disconnect in the stream's state, carrying `reason`.
std::optional<std::pair<std::uint32_t, std::vector<std::uint8_t>>> disconnect_packet(
    ProxyStreamState state, std::string_view reason) {
    std::vector<std::uint8_t> payload;
    if (state == ProxyStreamState::Login) {
        (void)calyra_buf::write_string(std::string(R"({"text":")") + std::string(reason) + "\"}",
                                       payload);
        return std::pair{0u, std::move(payload)};
    }
    // A bare string tag is a text in network NBT; the reason has no NUL, so
    // its modified UTF-8 form is its UTF-8 form.
    payload.push_back(8);
    payload.push_back(static_cast<std::uint8_t>(reason.size() >> 8));
    payload.push_back(static_cast<std::uint8_t>(reason.size()));
    payload.insert(payload.end(), reason.begin(), reason.end());
    if (state == ProxyStreamState::Configuration) return std::pair{2u, std::move(payload)};
    if (state == ProxyStreamState::Play) return std::pair{32u, std::move(payload)};
    return std::nullopt;
}

}  // namespace

std::optional<PacketBytes> read_frame_body(bool compressed, std::span<const std::uint8_t> body,
                                           std::size_t limit) {
    if (!compressed) return PacketBytes{{}, body};
    if (body.empty()) return std::nullopt;
    auto data_length = prefix_varint(body);
    if (!data_length) return std::nullopt;
    const auto rest = body.subspan(data_length->second);
    if (data_length->first == 0) return PacketBytes{{}, rest};
    if (data_length->first > kMaxPacketBytes) return std::nullopt;
    auto inflated = inflate_prefix(rest, std::min<std::size_t>(data_length->first, limit));
    if (!inflated) return std::nullopt;
    PacketBytes out{std::move(*inflated), {}};
    out.view = out.owned;
    return out;
}

FrameTracker::FrameTracker(std::optional<ProxyInspector> inspector,
                           std::optional<Sender<ProxyMessage>> messages)
    : ids_(proxy_packet_ids()), inspector_(std::move(inspector)), messages_(std::move(messages)) {}

bool FrameTracker::feed(std::span<const std::uint8_t> block, std::vector<std::uint8_t>& out) {
    if (pending_.empty()) {
        auto used = split(block, out);
        if (!used) return false;
        pending_.assign(block.begin() + static_cast<std::ptrdiff_t>(*used), block.end());
        return true;
    }
    pending_.insert(pending_.end(), block.begin(), block.end());
    auto used = split(pending_, out);
    if (!used) {
        pending_.clear();
        return false;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(*used));
    return true;
}

std::optional<std::size_t> FrameTracker::split(std::span<const std::uint8_t> data,
                                               std::vector<std::uint8_t>& out) {
    std::size_t at = 0;
    while (at < data.size()) {
        const auto rest = data.subspan(at);
        if (state_ == ProxyStreamState::Passthrough) {
            out.insert(out.end(), rest.begin(), rest.end());
            return data.size();
        }
        auto prefix = prefix_varint(rest);
        if (!prefix) {
            if (rest.size() > 4) {
                state_ = ProxyStreamState::Passthrough;
                continue;
            }
            return at;
        }
        const auto [length, prefix_size] = *prefix;
        if (length > calyra_protocol::max_frame_length(compressed_ ? std::optional<std::uint32_t>(0)
                                                                   : std::nullopt)) {
            // Waiting for such a frame would hold an unbounded amount of the
            // server's data, and the session core would refuse it anyway.
            if (auto packet = disconnect_packet(state_, kOversizeFrameReason))
                append_frame(packet->first, packet->second, out);
            return std::nullopt;
        }
        const std::size_t frame_size = prefix_size + length;
        if (rest.size() < frame_size) return at;
        handle(rest.first(frame_size), rest.subspan(prefix_size, length), out);
        at += frame_size;
    }
    return at;
}

void FrameTracker::append_frame(std::uint32_t id, std::span<const std::uint8_t> payload,
                                std::vector<std::uint8_t>& out) const {
    const std::size_t body = (compressed_ ? 1 : 0) + calyra_buf::varint_size(id) + payload.size();
    append_varint(capped_length(body), out);
    if (compressed_) out.push_back(0);
    append_varint(id, out);
    out.insert(out.end(), payload.begin(), payload.end());
}

void FrameTracker::send(ProxyMessage message) {
    if (messages_) (void)messages_->send(std::move(message));
}

void FrameTracker::handle(std::span<const std::uint8_t> frame, std::span<const std::uint8_t> body,
                          std::vector<std::uint8_t>& out) {
    std::optional<std::vector<std::uint8_t>> replacement;
    std::uint32_t id = 0;
    switch (state_) {
        case ProxyStreamState::Login: {
            auto packet = read_frame_body(compressed_, body, kMaxPacketBytes);
            if (!packet) break;
            auto split = split_id(packet->bytes());
            if (!split) break;
            (void)handle_login(split->first, split->second);
            break;
        }
        case ProxyStreamState::Configuration: {
            auto peek = read_frame_body(compressed_, body, kPeekBytes);
            if (!peek) break;
            auto split = split_id(peek->bytes());
            if (!split) break;
            id = split->first;
            if (id == ids_.finish_configuration) {
                state_ = ProxyStreamState::Play;
            } else if (id == ids_.custom_payload_configuration) {
                hand_custom_payload(body);
            } else if (inspector_ && is_inspected_configuration_id(id)) {
                auto packet = read_frame_body(compressed_, body, kMaxPacketBytes);
                if (!packet) break;
                auto full = split_id(packet->bytes());
                if (full) inspect_configuration_packet(*inspector_, full->first, full->second);
            }
            break;
        }
        case ProxyStreamState::Play: {
            auto peek = read_frame_body(compressed_, body, kPeekBytes);
            if (!peek) break;
            auto split = split_id(peek->bytes());
            if (!split) break;
            id = split->first;
            replacement = handle_play(id, body);
            break;
        }
        case ProxyStreamState::Passthrough:
            break;
    }
    if (replacement)
        append_frame(id, *replacement, out);
    else
        out.insert(out.end(), frame.begin(), frame.end());
}

void FrameTracker::hand_custom_payload(std::span<const std::uint8_t> body) {
    if (!inspector_ || !inspector_->custom_payload) return;
    auto packet = read_frame_body(compressed_, body, kMaxPacketBytes);
    if (!packet) return;
    auto split = split_id(packet->bytes());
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
        if (auto threshold = calyra_buf::read_varint(c)) compressed_ = *threshold >= 0;
    } else if (id == ids_.hello) {
        state_ = ProxyStreamState::Passthrough;
    } else if (id == ids_.login_finished) {
        state_ = ProxyStreamState::Configuration;
        if (inspector_ && payload.size() >= 16) {
            Uuid u;
            for (std::size_t i = 0; i < 8; ++i) u.high = (u.high << 8) | payload[i];
            for (std::size_t i = 8; i < 16; ++i) u.low = (u.low << 8) | payload[i];
            inspector_->local_player = u;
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
    const bool decoded = inspector_ && is_decoded_play_id(id);
    const auto item_kind = item_packet_index(id);
    if (!decoded && !item_kind && id != ids_.cooldown && id != ids_.level_particles)
        return std::nullopt;
    auto packet = read_frame_body(compressed_, body, kMaxPacketBytes);
    if (!packet) return std::nullopt;
    auto split = split_id(packet->bytes());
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
        auto owned = std::make_unique<Record>(*record);
        // The count travels signed; a negative one means none.
        if (static_cast<std::int32_t>(owned->count) < 0) owned->count = 0;
        send(proxy_message::Particles{std::move(owned)});
        return std::nullopt;
    }
    return strip_item_predicate_matchers(*item_kind, payload);
}

}  // namespace client_net::proxy
