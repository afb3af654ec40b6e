// The processor-side readers of the view-model block over textures that
// the block writer makes: header limits, carrier lookup through the base
// faces and the extra skins, and the translucency test of plain quads.

#include "client/render/viewmodel_data.hpp"
#include "client/render/tests/viewmodel_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace client::render {
namespace {

using testing::BlockImage;
using testing::GenBlock;
using testing::GenFace;

ImageView view(const BlockImage& image) {
    return {image.pixels, image.width, image.height};
}

GenBlock block_with_faces(std::uint32_t faces, std::uint32_t width = 136) {
    GenBlock block;
    block.width = width;
    block.bones = 2;
    block.faces.resize(faces);
    block.faces[faces - 1].bone = 1;
    block.frames = {{testing::GenBone{}, testing::GenBone{}}};
    return block;
}

TEST(ViewModelData, HeaderReadsBackAndNeedsTheWholeHeaderRow) {
    GenBlock block = block_with_faces(3);
    block.ox = 4, block.oy = 2;
    BlockImage image(140, 40);
    const auto layout = testing::write_viewmodel_block(image, block);
    EXPECT_EQ(read_viewmodel_header(view(image), 4, 2),
              (ViewModelHeader{4, 2, 136, layout.height, 3, 2}));

    // 4 + 136 = 140 fits; one pixel narrower leaves the reload phases outside.
    BlockImage narrow(139, 40);
    block.width = 135;
    testing::write_viewmodel_block(narrow, block);
    EXPECT_EQ(read_viewmodel_header(view(narrow), 4, 2), std::nullopt);

    // Off the image, or not the marker.
    EXPECT_EQ(read_viewmodel_header(view(image), -1, 2), std::nullopt);
    EXPECT_EQ(read_viewmodel_header(view(image), 5, 2), std::nullopt);
    EXPECT_EQ(read_viewmodel_header(view(image), 4, 40), std::nullopt);
}

TEST(ViewModelData, HeaderRefusals) {
    struct Case {
        const char* what;
        std::uint32_t pixel, word;
    };
    const Case cases[] = {
        {"width 0", drov::hdr_size, (0u << 12) | 5},
        {"past the bottom", drov::hdr_size, (136u << 12) | 41},
        {"past the right edge", drov::hdr_size, (141u << 12) | 5},
        {"a tracer block", 1, drov::mark_tracer},
        {"a third-person block", 1, drov::mark_f5},
    };
    for (const Case& c : cases) {
        GenBlock block = block_with_faces(2);
        BlockImage image(140, 40);
        testing::write_viewmodel_block(image, block);
        image.set(c.pixel, 0, c.word);
        EXPECT_EQ(read_viewmodel_header(view(image), 0, 0), std::nullopt) << c.what;
    }
}

TEST(ViewModelData, CarrierOffsetsLeadBackToTheOrigin) {
    // Word 0x012003 points 18 pixels left and 3 rows up: with a block 136
    // wide at (0, 0) the pixel (18, 3) is the carrier of face 3 · 136 + 18 − 136.
    GenBlock block = block_with_faces(300);
    BlockImage image(136, 60);
    testing::write_viewmodel_block(image, block);
    const auto at = testing::carrier_pixel(block, 290);
    ASSERT_EQ(at, (std::array<std::uint32_t, 2>{18, 3}));
    EXPECT_EQ(image.word(18, 3), 0x012003u);
    const auto face = read_pixel_data_block(view(image), 18, 3);
    ASSERT_TRUE(face);
    EXPECT_EQ(*face, (CarrierFace{0, 0, 290, 0, 0, false}));

    // The header row holds no carriers: face index negative.
    image.set(20, 0, (20u << 12) | 0, 255);
    EXPECT_EQ(read_pixel_data_block(view(image), 20, 0), std::nullopt);
    // Offsets that reach before the image.
    image.set(at[0], at[1], ((at[0] + 1) << 12) | at[1], 255);
    EXPECT_EQ(read_pixel_data_block(view(image), at[0], at[1]), std::nullopt);
}

TEST(ViewModelData, AlphaBonesAndClasses) {
    GenBlock block = block_with_faces(4);
    block.faces[1].translucent = true;
    block.faces[2].face_class = drov::cls_flash;
    block.faces[3].bone = 2;  // not below the bone count
    BlockImage image(136, 20);
    testing::write_viewmodel_block(image, block);
    const auto carrier = [&](std::uint32_t f) {
        const auto at = testing::carrier_pixel(block, f);
        return read_pixel_data_block(view(image), at[0], at[1]);
    };
    ASSERT_TRUE(carrier(0));
    EXPECT_FALSE(carrier(0)->translucent);
    ASSERT_TRUE(carrier(1));
    EXPECT_TRUE(carrier(1)->translucent);
    ASSERT_TRUE(carrier(2));
    EXPECT_EQ(carrier(2)->face_class, drov::cls_flash);
    EXPECT_EQ(carrier(3), std::nullopt);

    // Alpha below 254 is no carrier; a face beyond the count without a
    // skins block is none either.
    auto at = testing::carrier_pixel(block, 0);
    image.set(at[0], at[1], image.word(at[0], at[1]), 253);
    EXPECT_EQ(read_pixel_data_block(view(image), at[0], at[1]), std::nullopt);
    at = testing::carrier_pixel(block, 4);
    image.set(at[0], at[1], (at[0] << 12) | at[1], 255);
    EXPECT_EQ(read_pixel_data_block(view(image), at[0], at[1]), std::nullopt);
}

TEST(ViewModelData, ExtraSkinsSelectSkinAndFace) {
    GenBlock block = block_with_faces(3);
    BlockImage image(136, 40);
    const auto layout = testing::write_viewmodel_block(image, block);
    // The skins block after everything else: marker, ns = 2, directory of
    // two, then 2 · 3 carriers.
    const std::uint32_t w = block.width, sk0 = layout.height * w;
    const auto put = [&](std::uint32_t linear, std::uint32_t word, std::uint8_t a = 255) {
        image.set(linear % w, linear / w, word, a);
    };
    put(sk0, drov::mark_skins);
    put(sk0 + 1, 2);
    put(sk0 + 2, 0);
    put(sk0 + 3, 0);
    const auto carrier_at = [&](std::uint32_t t) {
        const std::uint32_t linear = sk0 + 4 + t;
        put(linear, ((linear % w) << 12) | (linear / w));
        return read_pixel_data_block(view(image), linear % w, linear / w);
    };
    // Not yet valid: the header does not name the skins block.
    EXPECT_EQ(carrier_at(4), std::nullopt);
    image.set(drov::hdr_skins, 0, sk0);
    // The header's height must cover the skins block.
    image.set(drov::hdr_size, 0, (w << 12) | 40);
    const auto face = carrier_at(4);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->skin, 2u);
    EXPECT_EQ(face->face, 1u);
    EXPECT_EQ(carrier_at(6), std::nullopt);  // t' = 6 = nf · ns
    image.set(sk0 % w, sk0 / w, 0x123456);
    EXPECT_EQ(carrier_at(4), std::nullopt);
}

TEST(ViewModelData, TranslucentRectangles) {
    BlockImage image(4, 4);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x) image.set(x, y, 0, x < 2 ? 255 : 0);
    const ImageView v = view(image);
    EXPECT_FALSE(rect_has_translucent_pixel(v, 0, 0, 4, 4));  // only 0 and 255
    image.set(3, 3, 0, 128);
    EXPECT_TRUE(rect_has_translucent_pixel(v, 4, 4, 0, 0));
    EXPECT_FALSE(rect_has_translucent_pixel(v, 0, 0, 3, 3));
    // Equal bounds still test one pixel; NaN takes the other bound.
    EXPECT_TRUE(rect_has_translucent_pixel(v, 3.5f, 3.5f, 3.5f, 3.5f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(rect_has_translucent_pixel(v, nan, nan, 3.2f, 3.2f));
    EXPECT_FALSE(rect_has_translucent_pixel(v, -1e30f, -1e30f, 1.0f, 1.0f));
    EXPECT_TRUE(rect_has_translucent_pixel(v, -1e30f, -1e30f, 1e30f, 1e30f));
}

TEST(ViewModelData, FixedPointAndShortPixelData) {
    EXPECT_EQ(drov::fix(8388608, drov::position_scale), 0.0);
    EXPECT_EQ(drov::fix(0, drov::position_scale), -2048.0);
    EXPECT_EQ(drov::fix(0, drov::unit_scale), -8.0);
    const std::uint8_t bytes[4] = {1, 2, 3, 255};
    // The size claims more than the bytes hold.
    const ImageView v{bytes, 2, 1};
    EXPECT_EQ(pixel_word(v, 0, 0), 0x010203u);
    EXPECT_EQ(pixel_word(v, 1, 0), std::nullopt);
}

}  // namespace
}  // namespace client::render
