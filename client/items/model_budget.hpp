#pragma once
// What a pack's item models may cost, on every road that reads them (the
// icons, the held items, the weapon's data): each model file within the
// models' element budget, the models one stack draws together within the
// stack budget, the decoded item textures within one budget, and the item
// work of one frame within its time, the rest waiting for the next frames.
// A file refused for its elements is reported once for the run, however
// many roads meet it, the block bake included; where a layer below the
// refused copy holds one within the budget (the jar's own model, or a lower
// pack's), that copy is read in its place.

#include "client/items/item_textures.hpp"
#include "client/render/blocks/bake_warnings.hpp"
#include "client/render/stack_cost.hpp"
#include "client/resources/model_file.hpp"
#include "client/resources/model_refusals.hpp"
#include "client/resources/png.hpp"
#include "platform/base/function_ref.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace client::items {

using resources::max_model_elements;

// The stack budget, the same on every road (client/render/stack_cost.hpp).
using render::max_stack_area;
using render::max_stack_quads;
using render::quad_area;
using render::StackCost;
using render::within_stack_budget;

// The record of refused files shared by the item roads, and the model
// files' reading within the element budget, are the block bake's too.
using resources::ModelRefusals;
using resources::read_model_file;

// The time one frame may spend on item work (loading and baking models,
// drawing icons): a piece of work begun within it finishes, and what is left
// waits for the next frames.
inline constexpr std::chrono::milliseconds item_frame_time{40};

class ItemWorkTime {
public:
    using Clock = std::chrono::steady_clock;

    // Until the first frame starts the time is not limited.
    void start_frame(Clock::duration time = item_frame_time);
    // Whether the frame has time left for another piece of work.
    bool left() const { return limited_ ? left_ > Clock::duration::zero() : true; }

    // One stretch of work, charged to the frame when it ends.
    class Stretch {
    public:
        explicit Stretch(ItemWorkTime& time);
        Stretch(const Stretch&) = delete;
        Stretch& operator=(const Stretch&) = delete;
        ~Stretch();
        // When the frame's time runs out.
        Clock::time_point deadline() const { return deadline_; }
        bool over() const { return Clock::now() >= deadline_; }

    private:
        ItemWorkTime& time_;
        Clock::time_point start_, deadline_;
    };

private:
    bool limited_ = false;
    Clock::duration left_{};
};

// What the item textures that the item roads share (the icons' and the
// held and entity items') may hold in all. Every image loaded is kept for
// the run, fitted to render::item_texture_side, and many items naming many textures
// add up; a texture past this reads as the missing texture, with one
// warning for the run. A load is charged when it is handed over, by the
// most an image keeps, so that loads running side by side cannot pass it
// together.
inline constexpr std::uint64_t item_texture_budget = 256ull << 20;

class ItemTextureBudget {
public:
    ItemTextureBudget() = default;
    explicit ItemTextureBudget(std::uint64_t bytes) : left_(bytes) {}

    // Charges `bytes` when that many are left.
    bool take(std::uint64_t bytes) {
        if (bytes > left_) return false;
        left_ -= bytes;
        return true;
    }
    // What was charged for an image that is not kept, or not whole.
    void give_back(std::uint64_t bytes) { left_ += bytes; }
    // True the first time only: the run's first refusal is reported.
    bool first_refusal() { return !std::exchange(reported_, true); }

private:
    std::uint64_t left_ = item_texture_budget;
    bool reported_ = false;
};

// What the item roads of one client share, their item textures among it.
// Its texture loads run on the thread that asks for them, through that
// road's reader, unless its loader is given workers.
struct ItemWork {
    ItemWorkTime time;
    ModelRefusals refusals;
    ItemTextureBudget textures;
    resources::ImageLoader images;
    ItemTextureCache texture_cache;
};

// The block bake of the same client met these model files first and warned
// of them at the start: the item roads take the same copies of them and do
// not warn again.
void take_bake_refusals(ItemWork& work, const render::BakeWarnings& bake);

}  // namespace client::items
