#pragma once
// The game state's union of packets from the server and its decoder.

#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"
#include "calyra-protocol/packets/game/list.hpp"
#include "calyra-protocol/packets/game/misc.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "calyra-protocol/packets/game/world.hpp"
#include "calyra-protocol/read/error.hpp"

#include <tl/expected.hpp>

#include <array>
#include <string_view>
#include <utility>

namespace calyra_protocol::packets::game {

CALYRA_UNIT_RECORD(ClientboundBundleDelimiter);
CALYRA_UNIT_RECORD(ClientboundChunkBatchStart);
CALYRA_UNIT_RECORD(ClientboundLowDiskSpaceWarning);

inline constexpr std::size_t kGamePacketCount = 141;

#define CALYRA_SNAKE_NAME(id, name, snake) snake,
#define CALYRA_CASE_NAME(id, name, snake) #name,
// The names that read errors carry, by id.
inline constexpr std::array<std::string_view, kGamePacketCount> kPacketNames{
    CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_SNAKE_NAME)};
// The union's case names, by id.
inline constexpr std::array<std::string_view, kGamePacketCount> kCaseNames{
    CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_CASE_NAME)};
#undef CALYRA_SNAKE_NAME
#undef CALYRA_CASE_NAME

template <class T>
struct GamePacketId;
#define CALYRA_GAME_PACKET_ID(id, name, snake)     \
    template <>                                    \
    struct GamePacketId<Clientbound##name> {       \
        static constexpr std::uint32_t value = id; \
    };
CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_GAME_PACKET_ID)
#undef CALYRA_GAME_PACKET_ID

template <std::uint32_t Id>
struct GameRecordOf;
#define CALYRA_GAME_RECORD_OF(id, name, snake) \
    template <>                                \
    struct GameRecordOf<id> {                  \
        using type = Clientbound##name;        \
    };
CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_GAME_RECORD_OF)
#undef CALYRA_GAME_RECORD_OF

template <class T>
concept GamePacketRecord = requires {
    GamePacketId<T>::value;
};

// One game packet: its id and its record. A tagged union over the 141
// records whose record lives on the heap, so that moving, destroying and
// comparing packets costs a table lookup instead of a 141-way variant
// instantiated in every file that handles packets.
class GameClientboundPacket {
public:
    template <GamePacketRecord T>
    GameClientboundPacket(T record)  // NOLINT(google-explicit-constructor)
        : id_(GamePacketId<T>::value), record_(new T(std::move(record))) {}
    GameClientboundPacket(GameClientboundPacket&& o) noexcept
        : id_(o.id_), record_(std::exchange(o.record_, nullptr)) {}
    GameClientboundPacket& operator=(GameClientboundPacket&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = o.id_;
            record_ = std::exchange(o.record_, nullptr);
        }
        return *this;
    }
    GameClientboundPacket(const GameClientboundPacket&) = delete;
    GameClientboundPacket& operator=(const GameClientboundPacket&) = delete;
    ~GameClientboundPacket() { reset(); }

    std::uint32_t id() const { return id_; }
    std::string_view case_name() const { return kCaseNames[id_]; }
    // The case name around the record: KeepAlive(ClientboundKeepAlive { id: 5 }).
    calyra_core::SinkResult describe(calyra_core::Formatter& f) const;

    template <GamePacketRecord T>
    const T* get_if() const {
        return record_ != nullptr && id_ == GamePacketId<T>::value ? static_cast<const T*>(record_)
                                                                   : nullptr;
    }
    template <GamePacketRecord T>
    T* get_if() {
        return record_ != nullptr && id_ == GamePacketId<T>::value ? static_cast<T*>(record_)
                                                                   : nullptr;
    }
    template <GamePacketRecord T>
    bool is() const {
        return get_if<T>() != nullptr;
    }

    // Calls f with the record, whatever its type.
    template <class F>
    decltype(auto) visit(F&& f) const {
        switch (id_) {
#define CALYRA_GAME_VISIT_CASE(id, name, snake) \
    case id:                                    \
        return f(*static_cast<const Clientbound##name*>(record_));
            CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_GAME_VISIT_CASE)
#undef CALYRA_GAME_VISIT_CASE
        }
        return f(*static_cast<const ClientboundBundleDelimiter*>(record_));
    }

    friend bool operator==(const GameClientboundPacket& a, const GameClientboundPacket& b);

private:
    void reset() noexcept;

    std::uint32_t id_ = 0;
    void* record_ = nullptr;
};

// The packet of id `id` read from the body after the id.
tl::expected<GameClientboundPacket, PacketReadError> read_game_clientbound_packet(std::uint32_t id,
                                                                                  Cursor& c);

}  // namespace calyra_protocol::packets::game
