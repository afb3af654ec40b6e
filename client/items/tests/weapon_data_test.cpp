// The weapon data load over a small pack: what is compiled, read, decoded
// and meshed, the messages of the files left out, the cut of batches among
// workers, and workers that fail or cannot be started.

#include "client/items/weapon_data.hpp"

#include "client/gui/asset.hpp"
#include "client/items/tests/weapon_fixture.hpp"
#include "client/items/texts.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "platform/rt/pool.hpp"

#include <gtest/gtest.h>

#include <fmt/core.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace client::items {
namespace {

using namespace std::chrono_literals;
using testing::weapon_pack;

struct Captured {
    std::vector<std::string> lines;
    WeaponLoadOptions options(unsigned processors = 1) {
        WeaponLoadOptions o(testing::device_side);
        o.workers.processors = processors;
        o.print = [this](std::string_view line) { lines.emplace_back(line); };
        return o;
    }
};

std::vector<std::string> texture_names(const WeaponData& data) {
    std::vector<std::string> out;
    for (const WeaponTexture& t : data.textures) out.push_back(t.name);
    return out;
}

std::uint32_t model_number(const WeaponData& data, std::string_view id) {
    const auto& ids = data.set->model_ids;
    return static_cast<std::uint32_t>(std::find(ids.begin(), ids.end(), id) - ids.begin());
}

TEST(WeaponData, FixturePack) {
    auto pack = weapon_pack();
    Captured out;
    const auto data = load_weapon_data(pack, out.options());
    ASSERT_TRUE(data) << data.error().display();

    EXPECT_EQ(data->items_compiled, 18u);
    EXPECT_EQ(data->first_person_models, 18u);
    // 18 first-person models, the rifles' shared base, item/handheld and
    // nothing for the missing item/generated.
    EXPECT_EQ(data->model_files, 20u);
    EXPECT_EQ(pack.model_reads("item/handheld"), 1);
    EXPECT_EQ(pack.model_reads("item/generated"), 1);

    ASSERT_EQ(data->messages.size(), 2u);
    EXPECT_TRUE(data->messages[0].starts_with(
        "Eşya tanımı (assets/minecraft/items/broken_a.json) okunamadı: "))
        << data->messages[0];
    EXPECT_TRUE(data->messages[1].starts_with(
        "Eşya tanımı (assets/minecraft/items/broken_b.json) okunamadı: "));
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(out.lines[0], texts::weapon_file_left_out(data->messages[0]));

    // One mesh shared by both rifles: the cutout face, then the translucent.
    ASSERT_EQ(data->meshes.size(), 1u);
    EXPECT_EQ(data->meshes[0].groups, (std::vector<WeaponMeshGroup>{{0, 0, 1, 1}}));
    EXPECT_EQ(data->meshes[0].vertices.size(), 8u);
    EXPECT_EQ(data->quads, 2u);
    ASSERT_EQ(data->textures.size(), 1u);
    EXPECT_EQ(data->textures[0].name, "weapons:item/rifle");
    EXPECT_EQ(data->textures[0].width, 256u);

    EXPECT_EQ(data->entries.size(), data->set->model_ids.size());
    EXPECT_EQ(data->entries_present, 2u);
    const auto& red = data->entries[model_number(*data, "weapons:item/rifle_red")];
    const auto& blue = data->entries[model_number(*data, "weapons:item/rifle_blue")];
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(red->mesh, 0u);
    EXPECT_EQ(blue->mesh, 0u);
    EXPECT_NE(red->right, blue->right);
    EXPECT_FALSE(data->entries[model_number(*data, "weapons:item/pistol")]);
    EXPECT_FALSE(data->entries[model_number(*data, "minecraft:item/small_box")]);
}

TEST(WeaponData, WorkersGiveTheSameResult) {
    auto pack = weapon_pack();
    Captured one, eight;
    const auto a = load_weapon_data(pack, one.options(1));
    const auto b = load_weapon_data(pack, eight.options(8));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->messages, b->messages);
    ASSERT_EQ(a->meshes.size(), b->meshes.size());
    EXPECT_EQ(a->meshes[0].vertices, b->meshes[0].vertices);
    EXPECT_EQ(a->entries_present, b->entries_present);
}

TEST(WeaponData, SixteenMessagesKeptEveryFailurePrinted) {
    testing::MemorySource pack;
    for (int i = 0; i < 20; ++i)
        pack.files[fmt::format("assets/minecraft/items/bad_{:02}.json", i)] = "{";
    // Kept in path order with the others.
    // A file that cannot be read leaves out its item only.
    pack.unreadable.insert("assets/minecraft/items/bad_03x.json");
    Captured out;
    const auto data = load_weapon_data(pack, out.options(4));
    ASSERT_TRUE(data);
    ASSERT_EQ(data->messages.size(), 16u);
    EXPECT_NE(data->messages[4].find("bad_03x.json"), std::string::npos);
    EXPECT_NE(data->messages[15].find("bad_14.json"), std::string::npos);
    EXPECT_EQ(data->more_failures, 5u);
    ASSERT_EQ(out.lines.size(), 22u);
    EXPECT_EQ(out.lines.back(), texts::more_files_left_out(5));
}

TEST(WeaponData, ItemBatchesFollowTheByteBudget) {
    auto pack = weapon_pack();
    Captured out;
    auto options = out.options(8);
    options.item_batch = 1;  // every file a batch of its own
    const auto data = load_weapon_data(pack, options);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->items_compiled, 18u);
    EXPECT_EQ(data->meshes.size(), 1u);
}

// Guns "weapons:gun_<i>", each on a weapon texture of its own.
void add_guns(testing::MemorySource& pack, int count) {
    for (int i = 0; i < count; ++i) {
        pack.model(fmt::format("weapons:item/gun_{}", i),
                   fmt::format(R"({{"textures":{{"skin":"weapons:item/gun_{}"}},"elements":[{}]}})",
                               i, testing::carrier_element(0, 1)));
        pack.files[fmt::format("assets/weapons/items/gun_{}.json", i)] =
            fmt::format(R"({{"model":{{"type":"model","model":"weapons:item/gun_{}"}}}})", i);
        pack.files[fmt::format("assets/weapons/textures/item/gun_{}.png", i)] =
            testing::weapon_png();
    }
}

TEST(WeaponData, DecodesAreHeldToTheBudget) {
    auto pack = weapon_pack();
    add_guns(pack, 6);
    Captured out;
    auto options = out.options(8);
    // Room for two loads at once, each counted at the most an image may take.
    options.decode_budget = 2 * resources::image_memory_limit;
    const std::uint64_t one = 256 * 256 * 4;
    const auto data = load_weapon_data(pack, options);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->textures.size(), 7u);
    EXPECT_EQ(data->meshes.size(), 7u);
    EXPECT_LE(data->peak_decode_bytes, 2 * one);
    EXPECT_GE(data->peak_decode_bytes, one);
}

// The load of the data once it is done, waited for at most a deadline.
std::optional<tl::expected<WeaponData, ItemError>> take_within(WeaponDataLoad& load) {
    const auto end = std::chrono::steady_clock::now() + 30s;
    std::optional<tl::expected<WeaponData, ItemError>> data;
    while (!(data = load.take()) && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    return data;
}

// What the weapon textures keep has a bound: past it, in the order of their
// ids, a texture is not a weapon texture, said once with the bound, and the
// models on it have no mesh. The two-step load, whose workers answer in
// any order, keeps the same textures.
TEST(WeaponData, TexturesPastTheirBoundAreNotWeaponTextures) {
    auto pack = weapon_pack();
    add_guns(pack, 6);
    const std::uint64_t bound = 3 * 256 * 256 * 4 + 1000;
    const std::string warning = texts::weapon_textures_over_budget(bound, "weapons:item/gun_3");
    EXPECT_EQ(warning,
              "Uyarı: silah dokuları 0 MiB sınırını dolduruyor; weapons:item/gun_3 ve sonra sınırı "
              "aşan dokular silah dokusu sayılmayacak.");
    const std::vector<std::string> kept{"weapons:item/gun_0", "weapons:item/gun_1",
                                        "weapons:item/gun_2"};

    Captured out;
    auto options = out.options(2);
    options.texture_budget = bound;
    const auto data = load_weapon_data(pack, options);
    ASSERT_TRUE(data);
    EXPECT_EQ(texture_names(*data), kept);
    EXPECT_EQ(data->meshes.size(), 3u);
    EXPECT_EQ(std::count(out.lines.begin(), out.lines.end(), warning), 1);
    EXPECT_EQ(out.lines.back(), warning);

    Captured two_step_out;
    auto two_step = two_step_out.options(2);
    two_step.texture_budget = bound;
    auto load = WeaponDataLoad::start(
        pack, resources::shared_reader(std::make_shared<testing::MemorySource>(pack)),
        std::move(two_step));
    ASSERT_TRUE(load);
    auto two_step_data = take_within(*load);
    ASSERT_TRUE(two_step_data);
    ASSERT_TRUE(*two_step_data);
    EXPECT_EQ(texture_names(**two_step_data), kept);
    EXPECT_EQ(std::count(two_step_out.lines.begin(), two_step_out.lines.end(), warning), 1);
}

// Block items' models have elements and their textures are wide enough to
// be read, but no quad's corner finds a view-model block in them (one holds
// a block where no corner falls): each is dropped as it is decoded, none
// counts toward the bound, and the weapons past them in id order keep
// their textures, a plain one that a weapon draws beside its block too.
TEST(WeaponData, OnlyTexturesWhoseBlockAQuadAddressesCountTowardTheBound) {
    auto pack = weapon_pack();
    pack.files["assets/weapons/items/scoped.json"] =
        R"({"model":{"type":"model","model":"weapons:item/scoped"}})";
    pack.model("weapons:item/scoped",
               R"({"textures":{"skin":"weapons:item/rifle","plain":"weapons:item/plain"},)"
               R"("elements":[)" +
                   testing::carrier_element(0, 1) + "," +
                   testing::carrier_element(0, 1, "#plain", 128) + "]}");
    pack.files["assets/weapons/textures/item/plain.png"] = resources::testing::solid_png(128, 128);
    for (int i = 0; i < 9; ++i) {
        const std::string id = fmt::format("block/b_{}", i);
        const bool holds_a_block = i == 8;
        pack.files[fmt::format("assets/minecraft/items/b_{}.json", i)] =
            fmt::format(R"({{"model":{{"type":"model","model":"{}"}}}})", id);
        pack.model(id, fmt::format(R"({{"textures":{{"all":"{}"}},"elements":[{}]}})", id,
                                   holds_a_block ? testing::carrier_element(100, 100, "#all")
                                                 : testing::carrier_element(0, 1, "#all", 128)));
        pack.files["assets/minecraft/textures/" + id + ".png"] =
            holds_a_block ? testing::weapon_png() : resources::testing::solid_png(128, 128);
    }
    const std::uint64_t rifle = 256 * 256 * 4, plain = 128 * 128 * 4;
    Captured out;
    auto options = out.options(2);
    // Five of the plain block textures would fill it.
    options.texture_budget = rifle + plain + 1000;
    const auto data = load_weapon_data(pack, options);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->textures.size(), 2u);
    EXPECT_EQ(data->textures[0].name, "weapons:item/rifle");
    EXPECT_EQ(data->textures[1].name, "weapons:item/plain");
    EXPECT_EQ(data->meshes.size(), 2u);
    EXPECT_EQ(data->entries_present, 3u);
    for (const std::string& line : out.lines)
        EXPECT_FALSE(line.starts_with("Uyarı: silah dokuları")) << line;
    EXPECT_EQ(out.lines.size(), 2u);  // the fixture's broken definitions
}

// What the workers decode and drop counts toward the decodes' peak: two
// block textures at once, none of them kept.
TEST(WeaponData, TheDecodePeakCountsWhatTheWorkersDrop) {
    testing::MemorySource pack;
    for (int i = 0; i < 4; ++i) {
        const std::string id = fmt::format("block/b_{}", i);
        pack.files[fmt::format("assets/minecraft/items/b_{}.json", i)] =
            fmt::format(R"({{"model":{{"type":"model","model":"{}"}}}})", id);
        pack.model(id, fmt::format(R"({{"textures":{{"all":"{}"}},"elements":[{}]}})", id,
                                   testing::carrier_element(0, 1, "#all")));
        pack.files["assets/minecraft/textures/" + id + ".png"] =
            resources::testing::solid_png(256, 256);
    }
    Captured out;
    auto options = out.options(2);
    options.decode_budget = 2 * resources::image_memory_limit;
    const auto data = load_weapon_data(pack, options);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->textures.empty());
    EXPECT_EQ(data->peak_decode_bytes, 2u * 256 * 256 * 4);
}

// A weapon texture wider than the device takes is left out as it is
// decoded, with one warning, and takes no room within the bound: the
// weapons after it in id order keep theirs, in the one-step load and in the
// two-step one, whose thread keeps the warning until the load is taken.
TEST(WeaponData, ATextureTheDeviceCannotTakeLeavesItsRoomToTheNextWeapons) {
    auto pack = weapon_pack();
    add_guns(pack, 4);
    pack.files["assets/weapons/textures/item/gun_1.png"] = testing::weapon_png(512);
    pack.model("weapons:item/gun_1", R"({"textures":{"skin":"weapons:item/gun_1"},"elements":[)" +
                                         testing::carrier_element(0, 1, "#skin", 512) + "]}");
    const std::uint64_t one = 256 * 256 * 4;
    const std::string warning =
        texts::weapon_texture_over_device_limit("weapons:item/gun_1", 512, 512, 300);
    const std::vector<std::string> kept{"weapons:item/gun_0", "weapons:item/gun_2",
                                        "weapons:item/gun_3", "weapons:item/rifle"};
    const auto check = [&](const WeaponData& data, const std::vector<std::string>& lines) {
        EXPECT_EQ(texture_names(data), kept);
        EXPECT_FALSE(data.entries[model_number(data, "weapons:item/gun_1")]);
        EXPECT_TRUE(data.entries[model_number(data, "weapons:item/gun_3")]);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), warning), 1);
        for (const std::string& line : lines)
            EXPECT_FALSE(line.starts_with("Uyarı: silah dokuları")) << line;
    };
    const auto options = [&](Captured& out) {
        auto o = out.options(2);
        o.max_texture_side = 300;
        // Room for the wide one (four of the others) and one more.
        o.texture_budget = 5 * one + 1000;
        return o;
    };

    Captured out;
    const auto data = load_weapon_data(pack, options(out));
    ASSERT_TRUE(data);
    check(*data, out.lines);

    Captured two_step_out;
    auto load = WeaponDataLoad::start(
        pack, resources::shared_reader(std::make_shared<testing::MemorySource>(pack)),
        options(two_step_out));
    ASSERT_TRUE(load);
    auto two_step = take_within(*load);
    ASSERT_TRUE(two_step && *two_step);
    check(**two_step, two_step_out.lines);
}

// A weapon drawn beside a plain texture (no block) on one model: the plain
// one is read right after the weapon's, so the bound is spent in weapon
// order whether its id comes before the weapon's (decoded and dropped
// already, read again whole), right after it (in flight) or after every
// other (not read yet).
TEST(WeaponData, AWeaponsPlainTextureTakesItsRoomBeforeTheNextWeapons) {
    for (const char* plain :
         {"weapons:item/a_plain", "weapons:item/gun_0_plain", "weapons:item/z_plain"}) {
        SCOPED_TRACE(plain);
        testing::MemorySource pack;
        add_guns(pack, 4);
        pack.model("weapons:item/gun_0",
                   fmt::format(R"({{"textures":{{"skin":"weapons:item/gun_0","plain":"{}"}},)"
                               R"("elements":[{},{}]}})",
                               plain, testing::carrier_element(0, 1),
                               testing::carrier_element(0, 1, "#plain")));
        pack.files[texture_file_path(plain)] = resources::testing::solid_png(256, 256);
        const std::uint64_t one = 256 * 256 * 4;
        Captured out;
        auto options = out.options(2);
        options.texture_budget = 3 * one + 1000;
        const auto data = load_weapon_data(pack, options);
        ASSERT_TRUE(data);
        EXPECT_EQ(texture_names(*data),
                  (std::vector<std::string>{"weapons:item/gun_0", plain, "weapons:item/gun_1"}));
        EXPECT_EQ(data->meshes.size(), 2u);
        EXPECT_TRUE(data->entries[model_number(*data, "weapons:item/gun_0")]);
        EXPECT_EQ(out.lines, (std::vector<std::string>{texts::weapon_textures_over_budget(
                                 3 * one + 1000, "weapons:item/gun_2")}));
    }
}

// The files of the pack, each read waiting until the gate opens, and
// the thread that reads them.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    std::thread::id reader;
    void let_through() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        cv.notify_all();
    }
};
struct GatedFiles final : resources::ResourceReader {
    testing::MemorySource files = weapon_pack();
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
        std::string_view path) const override {
        std::unique_lock lock(gate->mutex);
        gate->reader = std::this_thread::get_id();
        gate->cv.wait(lock, [&] { return gate->open; });
        return files.read(path);
    }
};

// The load in two steps: the start reads the items and the models and
// returns without waiting for a texture; the textures are read through the
// load's own readers off the caller's thread, and the data is the one-step
// load's. A load dropped while it reads does not hold the close past its
// join limit.
TEST(WeaponData, TheTwoStepLoadReadsItsTexturesOnAThreadOfItsOwn) {
    auto pack = weapon_pack();
    Captured out;
    auto textures = std::make_shared<GatedFiles>();
    const std::shared_ptr<Gate> gate = textures->gate;
    auto load =
        WeaponDataLoad::start(pack, resources::shared_reader(std::move(textures)), out.options(2));
    ASSERT_TRUE(load) << load.error().display();
    ASSERT_TRUE(load->set());
    EXPECT_EQ(load->set()->items.size(), 18u);
    EXPECT_FALSE(load->take());
    EXPECT_EQ(pack.reads["assets/weapons/textures/item/rifle.png"], 0);
    gate->let_through();
    std::optional<tl::expected<WeaponData, ItemError>> data = take_within(*load);
    ASSERT_TRUE(data);
    ASSERT_TRUE(*data) << (*data).error().display();
    EXPECT_NE(gate->reader, std::this_thread::get_id());
    EXPECT_FALSE(load->take());  // given once

    Captured once_out;
    const auto once = load_weapon_data(weapon_pack(), once_out.options(2));
    ASSERT_TRUE(once);
    EXPECT_EQ((*data)->messages, once->messages);
    ASSERT_EQ((*data)->meshes.size(), once->meshes.size());
    EXPECT_EQ((*data)->meshes[0].vertices, once->meshes[0].vertices);
    EXPECT_EQ((*data)->entries_present, once->entries_present);
    EXPECT_EQ((*data)->texture_count, once->texture_count);

    // The dropped load's callback holds nothing of this test's stack, and
    // the test ends once its thread has let the callback go.
    auto held_files = std::make_shared<GatedFiles>();
    const std::shared_ptr<Gate> held = held_files->gate;
    const std::weak_ptr<GatedFiles> files_watched = held_files;
    auto alive = std::make_shared<std::vector<std::string>>();
    const std::weak_ptr<std::vector<std::string>> watched = alive;
    {
        WeaponLoadOptions options(testing::device_side);
        options.workers.processors = 2;
        options.print = [alive = std::move(alive)](std::string_view l) { alive->emplace_back(l); };
        auto dropped = WeaponDataLoad::start(pack, resources::shared_reader(std::move(held_files)),
                                             std::move(options), 50ms);
        ASSERT_TRUE(dropped);
    }  // returns while the load's worker waits at the gate
    held->let_through();
    const auto end = std::chrono::steady_clock::now() + 30s;
    // The worker that was in the read ends with its reader.
    while (!(watched.expired() && files_watched.expired()) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(files_watched.expired());
}

// Textures read by the load's two workers so that the second texture's
// answer comes before the first's: "t:a" is read once "t:c" is asked for,
// which only the worker done with "t:b" can ask; "t:a" does not read,
// "t:b" does not decode and "t:c" is in no layer.
struct OutOfOrderFiles final : resources::ResourceReader {
    struct Shared {
        std::mutex mutex;
        std::condition_variable cv;
        bool c_asked = false;
    };
    std::shared_ptr<Shared> shared;
    explicit OutOfOrderFiles(std::shared_ptr<Shared> s) : shared(std::move(s)) {}
    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
        std::string_view path) const override {
        std::unique_lock lock(shared->mutex);
        if (path.ends_with("/a.png")) {
            shared->cv.wait_for(lock, 30s, [&] { return shared->c_asked; });
            return tl::unexpected(resources::resource_error_io(
                std::string(path), std::make_error_code(std::errc::io_error)));
        }
        if (path.ends_with("/b.png")) {
            const std::string bytes = resources::testing::png_header_only(128, 128);
            return std::optional<resources::Bytes>(resources::Bytes(bytes.begin(), bytes.end()));
        }
        shared->c_asked = true;
        shared->cv.notify_all();
        return std::optional<resources::Bytes>{};
    }
};

// A thread held between two textures (as a system may keep a thread of
// background priority waiting) past the join of a load dropped meanwhile
// goes on after the caller's refusals are gone without touching them; a
// load taken says what its thread met on the taker's thread.
TEST(WeaponData, TheLoadsThreadWritesOnlyWhatItOwns) {
    testing::MemorySource pack;
    for (const char* name : {"a", "b", "c"}) {
        pack.files[fmt::format("assets/t/items/{}.json", name)] =
            fmt::format(R"({{"model":{{"type":"model","model":"t:item/{}"}}}})", name);
        pack.model(fmt::format("t:item/{}", name),
                   fmt::format(R"({{"textures":{{"skin":"t:{}"}},"elements":[{}]}})", name,
                               testing::carrier_element(0, 1)));
    }
    // Holds any thread but the test's until it is let go.
    struct Printer {
        std::mutex mutex;
        std::condition_variable cv;
        bool holding = false, let_go = false;
        std::vector<std::string> lines;
    };
    auto printer = std::make_shared<Printer>();
    const std::thread::id test_thread = std::this_thread::get_id();
    std::vector<std::string> refused;
    auto refusals = std::make_unique<ModelRefusals>(
        [&refused](std::string_view line) { refused.emplace_back(line); });
    auto files = std::make_shared<OutOfOrderFiles::Shared>();
    const std::weak_ptr<OutOfOrderFiles::Shared> files_watched = files;
    WeaponLoadOptions options(testing::device_side);
    options.workers.processors = 2;
    options.refusals = refusals.get();
    options.print = [printer, test_thread](std::string_view line) {
        std::unique_lock lock(printer->mutex);
        printer->lines.emplace_back(line);
        if (std::this_thread::get_id() == test_thread) return;
        printer->holding = true;
        printer->cv.notify_all();
        printer->cv.wait_for(lock, 30s, [&] { return printer->let_go; });
    };
    // The three loads at once, one for each worker and one queued.
    options.decode_budget = 3 * resources::image_memory_limit;
    std::optional<tl::expected<WeaponData, ItemError>> data;
    {
        auto load = WeaponDataLoad::start(
            pack,
            [files = std::move(files)]() -> std::unique_ptr<const resources::ResourceReader> {
                return std::make_unique<OutOfOrderFiles>(files);
            },
            std::move(options), 50ms);
        ASSERT_TRUE(load) << load.error().display();
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (!(data = load->take()) && std::chrono::steady_clock::now() < end) {
            std::lock_guard lock(printer->mutex);
            if (printer->holding) break;
        }
    }
    refusals.reset();
    {
        std::lock_guard lock(printer->mutex);
        EXPECT_FALSE(printer->holding);
        printer->let_go = true;
    }
    printer->cv.notify_all();
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!files_watched.expired() && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    EXPECT_TRUE(files_watched.expired());

    ASSERT_TRUE(data && *data);
    EXPECT_TRUE((*data)->textures.empty());
    ASSERT_EQ(printer->lines.size(), 1u);
    EXPECT_NE(printer->lines[0].find("textures/a.png"), std::string::npos) << printer->lines[0];
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("Doku (t:b)"), std::string::npos) << refused[0];
}

bool worker_failed(const ItemError& error) {
    const auto* invalid = error.as<ItemError::Invalid>();
    return invalid != nullptr && invalid->kind == ItemError::Invalid::Kind::WeaponWorkerFailed;
}

// A load whose thread throws is answered with its error, and the warning
// its thread kept is said when it is taken; the one-step load fails the
// same way.
TEST(WeaponData, ALoadThatThrowsIsAnsweredWithItsErrorAndItsWarnings) {
    auto pack = weapon_pack();
    pack.files["assets/weapons/textures/item/rifle.png"] =
        resources::testing::png_header_only(256, 256);
    const auto options = [](Captured& out) {
        auto o = out.options(2);
        o.textures_read = [] { throw std::runtime_error("kırık"); };
        return o;
    };
    Captured out;
    auto load = WeaponDataLoad::start(
        pack, resources::shared_reader(std::make_shared<testing::MemorySource>(pack)),
        options(out));
    ASSERT_TRUE(load) << load.error().display();
    auto data = take_within(*load);
    ASSERT_TRUE(data);
    ASSERT_FALSE(*data);
    EXPECT_TRUE(worker_failed(data->error())) << data->error().display();
    // The fixture's broken definitions, said at the start, and the texture.
    ASSERT_EQ(out.lines.size(), 3u);
    EXPECT_NE(out.lines[2].find("Doku (weapons:item/rifle)"), std::string::npos) << out.lines[2];

    Captured once_out;
    const auto once = load_weapon_data(pack, options(once_out));
    ASSERT_FALSE(once);
    EXPECT_TRUE(worker_failed(once.error()));
    EXPECT_EQ(once_out.lines, out.lines);
}

// The pack's files, whose listing of the item definitions throws what
// it is given, as memory the system refuses does.
struct ThrowingListing final : resources::ResourceReader {
    testing::MemorySource files = weapon_pack();
    std::function<void()> fault;
    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
        std::string_view path) const override {
        return files.read(path);
    }
    std::vector<std::string> list_dir(std::string_view, std::string_view) const override {
        fault();
        return {};
    }
};

// What the items step throws on the caller's thread fails the load with
// the same error as a throw on the load's own thread, in the two-step
// load and in the one-step one; so does a throw while the two-step load
// opens its workers' readers.
TEST(WeaponData, AnItemsStepThatThrowsFailsTheLoadWithItsError) {
    const std::function<void()> faults[] = {
        [] { throw std::bad_alloc(); },
        [] { throw 7; },
    };
    for (const auto& fault : faults) {
        ThrowingListing source;
        source.fault = fault;
        Captured out;
        auto load = WeaponDataLoad::start(
            source, resources::shared_reader(std::make_shared<testing::MemorySource>(source.files)),
            out.options(2));
        ASSERT_FALSE(load);
        EXPECT_TRUE(worker_failed(load.error())) << load.error().display();

        const auto once = load_weapon_data(source, out.options(2));
        ASSERT_FALSE(once);
        EXPECT_TRUE(worker_failed(once.error())) << once.error().display();

        const testing::MemorySource pack = weapon_pack();
        const auto opened = WeaponDataLoad::start(
            pack,
            [&]() -> std::unique_ptr<const resources::ResourceReader> {
                fault();
                return nullptr;
            },
            out.options(2));
        ASSERT_FALSE(opened);
        EXPECT_TRUE(worker_failed(opened.error())) << opened.error().display();
    }
}

// No load goes without the device's side, and a weapon texture is kept
// only up to it: none at all for a side of 0.
static_assert(!std::is_default_constructible_v<WeaponLoadOptions>);
TEST(WeaponData, TheDevicesSideBoundsEveryWeaponTexture) {
    const auto pack = weapon_pack();
    for (const std::uint32_t side : {0u, 255u, 256u}) {
        SCOPED_TRACE(side);
        Captured out;
        auto options = out.options();
        options.max_texture_side = side;
        const auto data = load_weapon_data(pack, options);
        ASSERT_TRUE(data) << data.error().display();
        const bool fits = side >= 256;
        EXPECT_EQ(texture_names(*data), fits ? std::vector<std::string>{"weapons:item/rifle"}
                                             : std::vector<std::string>{});
        EXPECT_EQ(data->entries[model_number(*data, "weapons:item/rifle_red")].has_value(), fits);
        const std::string warning =
            texts::weapon_texture_over_device_limit("weapons:item/rifle", 256, 256, side);
        EXPECT_EQ(std::count(out.lines.begin(), out.lines.end(), warning), fits ? 0 : 1);
    }
}

TEST(WeaponData, WorkerThatCannotStartFailsTheLoad) {
    auto pack = weapon_pack();
    Captured out;
    auto options = out.options(4);
    options.workers.make_pool = [](std::size_t) -> platform::rt::TaskPool {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    const auto data = load_weapon_data(pack, options);
    ASSERT_FALSE(data);
    const auto* invalid = data.error().as<ItemError::Invalid>();
    ASSERT_NE(invalid, nullptr);
    EXPECT_EQ(invalid->kind, ItemError::Invalid::Kind::WeaponWorkerFailed);
    EXPECT_EQ(data.error().display(),
              "Silah verisi yüklenirken bir iş parçacığı beklenmedik biçimde durdu.");
}

TEST(ParallelParse, ChunkPlans) {
    struct Case {
        std::size_t n;
        unsigned processors;
        std::optional<std::pair<std::size_t, std::size_t>> plan;  // workers, chunk
    };
    const Case cases[] = {
        {1, 16, std::nullopt},      {5, 1, std::nullopt},         {0, 8, std::nullopt},
        {9, 16, std::pair{5u, 2u}}, {100, 4, std::pair{4u, 25u}}, {1000, 64, std::pair{8u, 125u}},
    };
    for (const Case& c : cases) {
        const auto plan = plan_chunks(c.n, c.processors);
        ASSERT_EQ(plan.has_value(), c.plan.has_value()) << c.n << " on " << c.processors;
        if (plan) {
            EXPECT_EQ(std::pair(plan->workers, plan->chunk), *c.plan) << c.n;
        }
    }
}

TEST(ParallelParse, OrderFailuresAndAbnormalEnds) {
    std::vector<int> batch(9);
    for (std::size_t i = 0; i < 9; ++i) batch[i] = static_cast<int>(i);
    const ParseWorkers workers{16, {}};
    const auto results = parallel_parse_scope(
        std::span<const int>(batch),
        [](const int& i) -> tl::expected<int, std::string> {
            if (i % 4 == 3) return tl::unexpected(std::string("kötü"));
            return i * 10;
        },
        workers);
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ((*results)[i].has_value(), i % 4 != 3) << i;
    EXPECT_EQ(*(*results)[8], 80);

    const auto stopped = parallel_parse_scope(
        std::span<const int>(batch),
        [](const int& i) {
            if (i == 4) throw std::runtime_error("stopped");
            return i;
        },
        workers);
    EXPECT_FALSE(stopped);
}

}  // namespace
}  // namespace client::items
