/*
 * Writes generated compounds in network form, reads them back and expects an equal tree, with the
 * cursor stopped just before an extra trailing byte. Writing the compound as a single value must
 * give the same bytes.
 */
#include "nbt/read.hpp"
#include "nbt/tests/generate.hpp"
#include "nbt/write.hpp"

#include <gtest/gtest.h>

namespace nbt {
namespace {

TEST(NbtRoundTrip, GeneratedDocumentsSurviveWriterAndReader) {
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        testing_support::DocGenerator gen(seed);
        const NbtCompound doc = gen.compound();
        calyra_buf::WriteBuf b;
        ASSERT_TRUE(write_network_nbt(doc, b));
        b.push_back(0xEE);  // trailing byte stays for the caller
        calyra_buf::Cursor c(b);
        auto back = read_network_nbt(c);
        // The first check catches a read error, the second an absent root; the printed seed lets a
        // failing document be generated again.
        ASSERT_TRUE(back && *back) << seed;
        EXPECT_EQ((*back)->tag, doc) << seed << " " << debug(doc, 2000);
        EXPECT_EQ(c.position(), b.size() - 1);

        // The same compound as a single value.
        calyra_buf::WriteBuf single;
        ASSERT_TRUE(write_nbt_tag(NbtValue::of<TagKind::Compound>(doc), single));
        EXPECT_EQ(single, calyra_buf::WriteBuf(b.begin(), b.end() - 1));
        calyra_buf::Cursor sc(single);
        auto compound = read_nbt_compound(sc);
        ASSERT_TRUE(compound);
        EXPECT_EQ(*compound, doc);
    }
}

}  // namespace
}  // namespace nbt
