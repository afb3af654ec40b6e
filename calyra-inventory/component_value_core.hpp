#pragma once
// One data-component value of any kind, and the operations that dispatch on
// the kind: reading, writing, comparing, copying, describing and hashing.
//
// ComponentValue holds the record of one kind inline; its holder keeps the
// kind beside it and passes it to every operation. Every kind also has an
// operations table, through which code that sees a value on its own (a typed
// lookup, the hashed slots of a container click) works with it.
//
// The records are only declared here: code that makes or reads a record of
// a kind includes that record's header (components/records.hpp has them
// all, as calyra-inventory/component_value.hpp does).

#include "calyra-inventory/describe.hpp"
#include "calyra-inventory/hash.hpp"

#include "calyra-buf/buf.hpp"
#include "registries/generated/data_component_kinds.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <variant>
#include <vector>

namespace calyra_inventory {

using calyra_buf::BufResult;
using calyra_buf::Cursor;
using calyra_buf::WriteBuf;
using calyra_buf::WriteResult;
using registries::DataComponentKind;

namespace components {
struct CustomData;
struct MaxStackSize;
struct MaxDamage;
struct Damage;
struct Unbreakable;
struct UseEffects;
struct CustomName;
struct MinimumAttackCharge;
struct DamageType;
struct ItemName;
struct ItemModel;
struct Lore;
struct Rarity;
struct Enchantments;
struct CanPlaceOn;
struct CanBreak;
struct AttributeModifiers;
struct CustomModelData;
struct TooltipDisplay;
struct RepairCost;
struct CreativeSlotLock;
struct EnchantmentGlintOverride;
struct IntangibleProjectile;
struct Food;
struct Consumable;
struct UseRemainder;
struct UseCooldown;
struct DamageResistant;
struct Tool;
struct Weapon;
struct AttackRange;
struct Enchantable;
struct Equippable;
struct Repairable;
struct Glider;
struct TooltipStyle;
struct DeathProtection;
struct BlocksAttacks;
struct PiercingWeapon;
struct KineticWeapon;
struct SwingAnimation;
struct AdditionalTradeCost;
struct StoredEnchantments;
struct Dye;
struct DyedColor;
struct MapColor;
struct MapId;
struct MapDecorations;
struct MapPostProcessing;
struct ChargedProjectiles;
struct BundleContents;
struct PotionContents;
struct PotionDurationScale;
struct SuspiciousStewEffects;
struct WritableBookContent;
struct WrittenBookContent;
struct Trim;
struct DebugStickState;
struct EntityData;
struct BucketEntityData;
struct BlockEntityData;
struct Instrument;
struct ProvidesTrimMaterial;
struct OminousBottleAmplifier;
struct JukeboxPlayable;
struct ProvidesBannerPatterns;
struct Recipes;
struct LodestoneTracker;
struct FireworkExplosion;
struct Fireworks;
struct Profile;
struct NoteBlockSound;
struct BannerPatterns;
struct BaseColor;
struct PotDecorations;
struct Container;
struct BlockState;
struct Bees;
struct SulfurCubeContent;
struct Lock;
struct ContainerLoot;
struct BreakSound;
struct VillagerVariant;
struct WolfVariant;
struct WolfSoundVariant;
struct WolfCollar;
struct FoxVariant;
struct SalmonSize;
struct ParrotVariant;
struct TropicalFishPattern;
struct TropicalFishBaseColor;
struct TropicalFishPatternColor;
struct MooshroomVariant;
struct RabbitVariant;
struct PigVariant;
struct PigSoundVariant;
struct CowVariant;
struct CowSoundVariant;
struct ChickenVariant;
struct ChickenSoundVariant;
struct ZombieNautilusVariant;
struct FrogVariant;
struct HorseVariant;
struct PaintingVariant;
struct LlamaVariant;
struct AxolotlVariant;
struct CatVariant;
struct CatSoundVariant;
struct CatCollar;
struct SheepColor;
struct ShulkerColor;
}  // namespace components

// The record types in kind-id order: alternative k is the record of kind k.
// Only a list of types: no value of it is ever made.
using ComponentRecords = std::variant<
    components::CustomData, components::MaxStackSize, components::MaxDamage, components::Damage,
    components::Unbreakable, components::UseEffects, components::CustomName,
    components::MinimumAttackCharge, components::DamageType, components::ItemName,
    components::ItemModel, components::Lore, components::Rarity, components::Enchantments,
    components::CanPlaceOn, components::CanBreak, components::AttributeModifiers,
    components::CustomModelData, components::TooltipDisplay, components::RepairCost,
    components::CreativeSlotLock, components::EnchantmentGlintOverride,
    components::IntangibleProjectile, components::Food, components::Consumable,
    components::UseRemainder, components::UseCooldown, components::DamageResistant,
    components::Tool, components::Weapon, components::AttackRange, components::Enchantable,
    components::Equippable, components::Repairable, components::Glider, components::TooltipStyle,
    components::DeathProtection, components::BlocksAttacks, components::PiercingWeapon,
    components::KineticWeapon, components::SwingAnimation, components::AdditionalTradeCost,
    components::StoredEnchantments, components::Dye, components::DyedColor, components::MapColor,
    components::MapId, components::MapDecorations, components::MapPostProcessing,
    components::ChargedProjectiles, components::BundleContents, components::PotionContents,
    components::PotionDurationScale, components::SuspiciousStewEffects,
    components::WritableBookContent, components::WrittenBookContent, components::Trim,
    components::DebugStickState, components::EntityData, components::BucketEntityData,
    components::BlockEntityData, components::Instrument, components::ProvidesTrimMaterial,
    components::OminousBottleAmplifier, components::JukeboxPlayable,
    components::ProvidesBannerPatterns, components::Recipes, components::LodestoneTracker,
    components::FireworkExplosion, components::Fireworks, components::Profile,
    components::NoteBlockSound, components::BannerPatterns, components::BaseColor,
    components::PotDecorations, components::Container, components::BlockState, components::Bees,
    components::SulfurCubeContent, components::Lock, components::ContainerLoot,
    components::BreakSound, components::VillagerVariant, components::WolfVariant,
    components::WolfSoundVariant, components::WolfCollar, components::FoxVariant,
    components::SalmonSize, components::ParrotVariant, components::TropicalFishPattern,
    components::TropicalFishBaseColor, components::TropicalFishPatternColor,
    components::MooshroomVariant, components::RabbitVariant, components::PigVariant,
    components::PigSoundVariant, components::CowVariant, components::CowSoundVariant,
    components::ChickenVariant, components::ChickenSoundVariant, components::ZombieNautilusVariant,
    components::FrogVariant, components::HorseVariant, components::PaintingVariant,
    components::LlamaVariant, components::AxolotlVariant, components::CatVariant,
    components::CatSoundVariant, components::CatCollar, components::SheepColor,
    components::ShulkerColor>;

inline constexpr std::size_t kComponentKindCount = 111;
static_assert(std::variant_size_v<ComponentRecords> == kComponentKindCount);

template <DataComponentKind K>
using ComponentRecord = std::variant_alternative_t<static_cast<std::size_t>(K), ComponentRecords>;

template <class T>
concept ComponentRecordType = requires {
    { T::kind } -> std::convertible_to<DataComponentKind>;
}
&&std::is_same_v<ComponentRecord<T::kind>, T>;

// The identity of a record type, fixed for a build. Every kind has a record
// type of its own, so kinds that hold the same form still differ.
struct TypeIdentity {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    friend constexpr bool operator==(TypeIdentity, TypeIdentity) = default;
};

template <ComponentRecordType T>
constexpr TypeIdentity type_identity_of() {
    // "calyra-i" and "nv" with the kind's id.
    return TypeIdentity{0x63616c7972612d69ull,
                        0x6e76000000000000ull | static_cast<std::uint64_t>(T::kind)};
}

struct ComponentOperationsTable;
class BoxedComponentValue;

// A borrowed value with its kind's table; valid while the value is.
struct ComponentValueView {
    const void* value = nullptr;
    const ComponentOperationsTable* table = nullptr;

    TypeIdentity type_identity() const;
    void describe(Describer& d) const;
    [[nodiscard]] WriteResult encode(WriteBuf& buf) const;
    // The value's 32-bit hash; only entity and block-entity data whose
    // compound cannot be flattened fail.
    HashValue component_hash(const HashContext& ctx) const;
    BoxedComponentValue clone_boxed() const;
    // Whether the other value has the same record type and is equal.
    bool equals(ComponentValueView other) const;

    // The value as record type R, or nullptr when it has another type.
    template <ComponentRecordType R>
    const R* as() const {
        if (table == nullptr || type_identity() != type_identity_of<R>()) return nullptr;
        return static_cast<const R*>(value);
    }
};

// One record on the heap with its kind's table; a unit record takes no
// storage.
class BoxedComponentValue {
public:
    BoxedComponentValue(void* storage, const ComponentOperationsTable* table) noexcept
        : storage_(storage), table_(table) {}
    BoxedComponentValue(BoxedComponentValue&& other) noexcept
        : storage_(std::exchange(other.storage_, nullptr)), table_(other.table_) {}
    BoxedComponentValue& operator=(BoxedComponentValue&& other) noexcept;
    BoxedComponentValue(const BoxedComponentValue&) = delete;
    BoxedComponentValue& operator=(const BoxedComponentValue&) = delete;
    ~BoxedComponentValue();

    ComponentValueView view() const;
    void* storage() const { return storage_; }

private:
    void release() noexcept;
    void* storage_;
    const ComponentOperationsTable* table_;
};

struct ComponentOperationsTable {
    // Destroys a record in place; none for plain data.
    void (*release)(void* record);
    std::size_t size;
    std::size_t align;
    TypeIdentity (*type_identity)();
    void (*describe)(const void* record, Describer& d);
    WriteResult (*encode)(const void* record, WriteBuf& buf);
    HashValue (*component_hash)(const void* record, const HashContext& ctx);
    BoxedComponentValue (*clone_boxed)(const void* record);
    bool (*equals)(const void* record, ComponentValueView other);
    // Construct a copy, or move a record, into uninitialised storage.
    void (*copy_construct)(void* to, const void* from);
    void (*move_construct)(void* to, void* from);
    // Construct a default record into uninitialised storage.
    void (*default_construct)(void* to);
};

namespace detail {
// The inline storage of a value: room for the largest record with the
// strictest alignment among them (checked where every record is complete,
// in component_value.cpp), so that holding a value needs no record's
// definition.
inline constexpr std::size_t kComponentStorageSize = 344;
inline constexpr std::size_t kComponentStorageAlign = 8;
}  // namespace detail

// The value of one component of any kind, held inline (no allocation of its
// own) with the kind it was made for; copies are deep.
class ComponentValue {
public:
    // A record is a value of its kind. The record is moved or copied in
    // through its kind's table, so that making a value compiles none of the
    // record's special members.
    template <ComponentRecordType R>
    ComponentValue(R&& record)  // NOLINT: implicit on purpose
        : ComponentValue(R::kind, static_cast<void*>(&record), MoveFrom{}) {
        static_assert(sizeof(R) <= sizeof(storage_) && alignof(R) <= kAlign);
    }
    template <ComponentRecordType R>
    ComponentValue(const R& record)  // NOLINT: implicit on purpose
        : ComponentValue(R::kind, static_cast<const void*>(&record), CopyFrom{}) {
        static_assert(sizeof(R) <= sizeof(storage_) && alignof(R) <= kAlign);
    }
    ComponentValue(const ComponentValue& other);
    ComponentValue(ComponentValue&& other) noexcept;
    ComponentValue& operator=(const ComponentValue& other);
    ComponentValue& operator=(ComponentValue&& other) noexcept;
    ~ComponentValue();

    DataComponentKind kind() const { return kind_; }
    const void* record() const { return storage_; }
    // The record as R, or nullptr when the value is of another kind.
    template <ComponentRecordType R>
    const R* get_if() const {
        return kind_ == R::kind ? std::launder(reinterpret_cast<const R*>(storage_)) : nullptr;
    }
    template <ComponentRecordType R>
    R* get_if() {
        return kind_ == R::kind ? std::launder(reinterpret_cast<R*>(storage_)) : nullptr;
    }

private:
    friend ComponentValue default_component_value(DataComponentKind kind);
    // The storage is left for the caller to construct the kind's record in.
    explicit ComponentValue(DataComponentKind kind) noexcept : kind_(kind) {}
    struct MoveFrom {};
    struct CopyFrom {};
    // A record of the kind at `from` is moved or copied into the storage.
    ComponentValue(DataComponentKind kind, void* from, MoveFrom);
    ComponentValue(DataComponentKind kind, const void* from, CopyFrom);

    static constexpr std::size_t kAlign = detail::kComponentStorageAlign;
    alignas(kAlign) std::byte storage_[detail::kComponentStorageSize];
    DataComponentKind kind_;
};

// The table of a kind: element k of a fixed array in kind-id order.
const ComponentOperationsTable& component_operations_table(DataComponentKind kind);

// A value of the kind that holds its record type's default.
ComponentValue default_component_value(DataComponentKind kind);

// The view of a stored value under its kind.
ComponentValueView component_operations_of(const ComponentValue& value, DataComponentKind kind);

// Reads a value of the kind; the cursor then stands just behind it. Emits the
// trace event "Reading data component <identifier>" of target
// calyra_inventory::components.
BufResult<ComponentValue> read_data_component_value(DataComponentKind kind, Cursor& c);
// Appends the value's wire form; on an error the output is left as it was.
[[nodiscard]] WriteResult write_data_component_value(DataComponentKind kind,
                                                     const ComponentValue& value, WriteBuf& buf);
bool data_component_value_eq(const ComponentValue& a, const ComponentValue& b,
                             DataComponentKind kind);
ComponentValue clone_data_component_value(const ComponentValue& value, DataComponentKind kind);
void describe_component_value(Describer& d, const ComponentValue& value, DataComponentKind kind);
HashValue component_hash(const ComponentValue& value, DataComponentKind kind,
                         const HashContext& ctx);

// The component-kind id of a patch or packet: an id outside 0 to 110 has no
// value form to read, so it fails with "Unknown data component kind <id>".
BufResult<DataComponentKind> read_component_kind(Cursor& c);

// A kind with its value, as packets carry them.
struct TypedDataComponent {
    DataComponentKind kind;
    ComponentValue value;
    friend bool operator==(const TypedDataComponent& a, const TypedDataComponent& b) {
        return a.kind == b.kind && data_component_value_eq(a.value, b.value, a.kind);
    }
};

BufResult<TypedDataComponent> read_typed_data_component(Cursor& c);
// A VarInt count, then the pairs.
BufResult<std::vector<TypedDataComponent>> read_typed_data_component_list(Cursor& c);
[[nodiscard]] WriteResult write_typed_data_component(const TypedDataComponent& component,
                                                     WriteBuf& buf);
// TypedDataComponent { kind: CustomName }: the value is not shown.
void describe_typed_data_component(Describer& d, const TypedDataComponent& component);

// The record's description name of a kind ("CustomName").
std::string_view component_kind_name(DataComponentKind kind);

}  // namespace calyra_inventory
