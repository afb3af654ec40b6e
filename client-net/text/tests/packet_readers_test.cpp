/*
 * Feeds hand-built wire bytes through a Cursor to the text and dialog readers. The results have
 * two layers: the outer one fails with the reader's error when the bytes are cut or malformed, and
 * the inner optional is empty when the bytes read well but hold nothing usable. Tests must
 * therefore check the outer layer before looking at the inner one.
 */
#include "client-net/tests/bytes.hpp"
#include "client-net/text/convert.hpp"
#include "client-net/text/dialog.hpp"

#include <gtest/gtest.h>

namespace {

using client_net::testing::Bytes;
using quenk_testing::ByteWriter;

// A compound entry's tag byte and name.
ByteWriter& entry(ByteWriter& w, std::uint8_t tag, std::string_view name) {
    return w.u8(tag).nbt_str(name);
}

// Gives "?" for content that is not a literal, so a wrong kind shows up as a failed comparison and
// not as an exception.
std::string literal(const client_net::RichText& t) {
    const auto* l = std::get_if<client_net::content::Literal>(&t.content);
    return l != nullptr ? l->text : "?";
}

TEST(NetworkTextReader, ReadsOneTaggedTextOrPassesTheReadersError) {
    using client_net::proxy_read_optional_nbt_text;
    {
        const Bytes none;
        calyra_buf::Cursor c(none);
        auto got = proxy_read_optional_nbt_text(c);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), nbt::NbtReadError::unexpected_eof());
    }
    {
        // Tag 0 is the end tag and stands for no text. The extra byte 8 must stay unread, which
        // the position of 1 confirms.
        const Bytes end{0, 8};
        calyra_buf::Cursor c(end);
        auto got = proxy_read_optional_nbt_text(c);
        ASSERT_TRUE(got);
        EXPECT_FALSE(*got);
        EXPECT_EQ(c.position(), 1u);
    }
    {
        ByteWriter w;
        // The root is a compound tag followed directly by its entries, with no root name in
        // between; the 0 after the entries closes it.
        w.u8(10);
        entry(w, 8, "text").nbt_str("kırmızı");
        entry(w, 8, "color").nbt_str("red");
        w.u8(0);
        calyra_buf::Cursor c(w.bytes);
        auto got = proxy_read_optional_nbt_text(c);
        ASSERT_TRUE(got && *got);
        EXPECT_EQ(literal(**got), "kırmızı");
        EXPECT_EQ((*got)->style.colour, 0xFF5555u);
        EXPECT_TRUE(c.at_end());
    }
    {
        // A value of the wrong kind is no text, not an error.
        const Bytes number{3, 0, 0, 0, 5};
        calyra_buf::Cursor c(number);
        auto got = proxy_read_optional_nbt_text(c);
        ASSERT_TRUE(got);
        EXPECT_FALSE(*got);
    }
    // Tag 13 lies past the last NBT tag, 12. The second row is a string that announces 5 bytes and
    // has one.
    for (const auto& [bytes, error] :
         {std::pair<Bytes, nbt::NbtReadError>{{13}, nbt::NbtReadError::unknown_tag_id(13)},
          std::pair<Bytes, nbt::NbtReadError>{{8, 0, 5, 'a'},
                                              nbt::NbtReadError::unexpected_eof()}}) {
        calyra_buf::Cursor c(bytes);
        auto got = proxy_read_optional_nbt_text(c);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), error);
    }
}

TEST(NetworkDialogReader, InlineDialogsOnlyAndNothingForTheRest) {
    ByteWriter notice;
    notice.u8(10);
    entry(notice, 8, "type").nbt_str("minecraft:notice");
    entry(notice, 8, "title").nbt_str("Başlık");
    notice.u8(0);

    ByteWriter inline_holder;
    // A leading varint of 0 says the dialog follows inline.
    inline_holder.varint(0).raw(notice.bytes);
    calyra_buf::Cursor c(inline_holder.bytes);
    auto dialog = client_net::read_dialog_holder(c);
    ASSERT_TRUE(dialog && *dialog);
    EXPECT_EQ(literal((*dialog)->title), "Başlık");
    EXPECT_TRUE(std::holds_alternative<client_net::dialog_kind::Notice>((*dialog)->kind));

    // read_dialog_nbt takes the same dialog bytes without that varint.
    calyra_buf::Cursor plain(notice.bytes);
    auto bare = client_net::read_dialog_nbt(plain);
    EXPECT_TRUE(bare && *bare);

    ByteWriter reference;
    // A nonzero varint is a reference. The bytes behind it are a valid dialog, so an empty result
    // shows that they were not taken as one.
    reference.varint(3).raw(notice.bytes);
    ByteWriter untitled;
    untitled.varint(0).u8(10);
    entry(untitled, 8, "type").nbt_str("minecraft:notice");
    untitled.u8(0);
    // A reference, no dialog or one without a title give nothing; bytes
    // that are cut give the reader's error.
    for (const Bytes& b : {reference.bytes, Bytes{0, 0}, untitled.bytes}) {
        calyra_buf::Cursor h(b);
        auto none = client_net::read_dialog_holder(h);
        // The streamed message is evaluated just when the assertion fails, which is when there is
        // an error to display.
        ASSERT_TRUE(none) << none.error().display();
        EXPECT_FALSE(*none);
    }
    // The first input ends after the tag of an entry in the compound; the second is a varint byte
    // whose continuation bit promises another.
    for (const Bytes& b : {Bytes{0, 10, 8}, Bytes{0x80}}) {
        calyra_buf::Cursor h(b);
        EXPECT_FALSE(client_net::read_dialog_holder(h));
    }
}

}  // namespace
