/*
 * Builds an in-memory resource pack and the PNG it needs, so tests can load items without files on
 * disk. The path through the pack runs from an item definition to a model, through its parents to
 * textures and elements, and by face coordinates to pixels of the texture. The coordinates and the
 * image are made separately, so both must assume the same side length.
 */
#include "client/items/tests/weapon_fixture.hpp"

#include "client/resources/tests/fixtures.hpp"

#include <fmt/core.h>

namespace client::items::testing {

namespace {

// The quarter points of the pixel, in the model's sixteenths of the texture.
std::string face_uv(std::uint32_t x, std::uint32_t y, std::uint32_t size) {
    // Pixels per model unit: for size 256 it is 16, so pixel (0, 1) gives
    // [0.015625,0.078125,0.046875,0.109375]. Staying a quarter pixel inside each edge keeps the
    // face off the neighbouring pixels.
    const double unit = size / 16.0;
    return fmt::format("[{},{},{},{}]", (x + 0.25) / unit, (y + 0.25) / unit, (x + 0.75) / unit,
                       (y + 0.75) / unit);
}

std::string item(const std::string& model) {
    // The model id goes in unescaped, so it must hold no quotes or backslashes.
    return R"({"model":{"type":"minecraft:model","model":")" + model + R"("}})";
}

}  // namespace

std::string carrier_element(std::uint32_t x, std::uint32_t y, const std::string& texture,
                            std::uint32_t texture_size) {
    // Doubled braces are literal braces to fmt; only the four single pairs take arguments.
    return fmt::format(
        R"({{"from":[0,0,0],"to":[16,16,1],"faces":{{"north":{{"uv":{},"texture":"{}"}},"south":{{"uv":{},"texture":"{}"}}}}}})",
        face_uv(x, y, texture_size), texture, face_uv(x + 1, y, texture_size), texture);
}

std::string weapon_png(std::uint32_t size) {
    render::testing::GenBlock block;
    // The resize must come before the index below, which needs a second face to exist.
    block.faces.resize(2);
    block.faces[1].translucent = true;
    block.frames = {{render::testing::GenBone{}}};
    render::testing::BlockImage image(size, size);
    render::testing::write_viewmodel_block(image, block);
    return resources::testing::write_png(size, size,
                                         std::string(image.pixels.begin(), image.pixels.end()));
}

MemorySource weapon_pack() {
    MemorySource pack;
    auto& f = pack.files;
    f["assets/weapons/items/rifle_red.json"] = item("weapons:item/rifle_red");
    f["assets/weapons/items/rifle_blue.json"] = item("weapons:item/rifle_blue");
    f["assets/weapons/items/pistol.json"] = item("weapons:item/pistol");
    f["assets/minecraft/items/small_box.json"] = item("item/small_box");
    // The text stops after a comma, so it is not valid JSON.
    f["assets/minecraft/items/broken_a.json"] = R"({"model":{"type":"minecraft:model",)";
    // This one parses, but its model is a number instead of an object.
    f["assets/minecraft/items/broken_b.json"] = R"({"model":12})";
    for (int i = 0; i < 14; ++i) {
        f[fmt::format("assets/minecraft/items/stick_{:02}.json", i)] =
            item(fmt::format("item/stick_{:02}", i));
        pack.model(fmt::format("item/stick_{:02}", i),
                   R"({"parent":"item/handheld","textures":{"layer0":"item/stick"}})");
    }
    // Files that are not item definitions.
    f["assets/minecraft/models/item/x.json"] = "{}";
    f["assets/x.json"] = "{}";

    pack.model("item/handheld", R"({"parent":"item/generated"})");
    // Returns a bare member without outer braces; the caller supplies the comma before it and the
    // closing brace after it.
    const auto first_person = [](int y) {
        return fmt::format(R"("display":{{"firstperson_righthand":{{"translation":[0,{},0]}}}})",
                           y);
    };
    pack.model("weapons:item/rifle_red",
               R"({"parent":"weapons:item/rifle_base",)" + first_person(1) + "}");
    pack.model("weapons:item/rifle_blue",
               R"({"parent":"weapons:item/rifle_base",)" + first_person(2) + "}");
    pack.model(
        "weapons:item/rifle_base",
        R"({"textures":{"skin":"weapons:item/rifle"},"elements":[)" + carrier_element(0, 1) + "]}");
    pack.model("weapons:item/pistol",
               R"({"textures":{"skin":"weapons:item/rifle","plain":"item/stick"},"elements":[)" +
                   carrier_element(0, 1) + "," + carrier_element(0, 1, "#plain") + "]}");
    pack.model("item/small_box", R"({"textures":{"all":"item/small"},"elements":[)" +
                                     carrier_element(0, 1, "#all") + "]}");
    // The default side of 256 matches the default that carrier_element used for the rifle and
    // pistol coordinates; change both together.
    f["assets/weapons/textures/item/rifle.png"] = weapon_png();
    f["assets/minecraft/textures/item/stick.png"] = resources::testing::solid_png(16, 16);
    // Its header claims 64 pixels: had it been decoded, its missing data
    // would have failed with a message.
    f["assets/minecraft/textures/item/small.png"] = resources::testing::png_header_only(64, 64);
    return pack;
}

}  // namespace client::items::testing
