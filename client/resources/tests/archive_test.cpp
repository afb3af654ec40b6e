/*
 * Checks zip archives being opened, listed and read entry by entry, mostly on archives built in
 * memory and handed over as bytes. A listing yields names and locators; a read takes the file, a
 * path for the archive, the resource path and one of those locators. The tests bring about faults
 * in two ways: they write a damaged archive, or they copy a good locator and change what it
 * claims. Failures are compared by kind (Io or Parse) and often by exact text, so changed wording
 * fails here too.
 */
#include "client/resources/archive.hpp"

#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

namespace client::resources {
namespace {

using testing::TempDir;
using testing::ZipEntry;
using testing::ZipWriter;

// The member order matters: file is declared after bytes and so is destroyed before the storage it
// views.
struct Archive {
    std::string bytes;
    ArchiveFile file;
    std::vector<ArchiveEntry> entries;
};

// Keeps the bytes alive beside the in-memory file that reads them.
std::unique_ptr<Archive> open_bytes(std::string bytes) {
    // The file is first made over nothing and replaced once bytes sits at its final heap address.
    // A view taken before the move could dangle, because a short string keeps its characters
    // inside the object itself.
    auto a =
        std::unique_ptr<Archive>(new Archive{std::move(bytes), ArchiveFile::in_memory({}), {}});
    a->file = ArchiveFile::in_memory(
        {reinterpret_cast<const std::uint8_t*>(a->bytes.data()), a->bytes.size()});
    auto listed = list_archive(a->file);
    EXPECT_TRUE(listed.has_value()) << (listed ? "" : listed.error().display());
    // A failed listing is recorded but does not stop the test: the caller then gets an Archive
    // without entries.
    if (listed) a->entries = std::move(*listed);
    return a;
}

// Reduces a read to one comparable string: "<ok>" on success, the detail text for a Parse error,
// the debug form for another kind. An unexpected result therefore shows itself in the failed
// comparison.
std::string parse_detail(const tl::expected<Bytes, ResourceError>& r) {
    if (r) return "<ok>";
    if (const auto* p = r.error().as<ResourceError::Parse>()) return p->detail_text();
    return r.error().debug();
}

// Four names are added and two listed: those ending in a slash or a backslash are directories and
// get no entry.
TEST(Archive, ListsFilesInDirectoryOrderWithLocators) {
    ZipWriter zip;
    zip.add("assets/", "");
    zip.add("assets/minecraft/a.txt", "alpha");
    zip.add("dir\\", "");
    zip.add("assets/minecraft/b.json", std::string(5000, 'b'), true);
    auto a = open_bytes(zip.finish());
    ASSERT_EQ(a->entries.size(), 2u);
    EXPECT_EQ(a->entries[0].name, "assets/minecraft/a.txt");
    EXPECT_EQ(a->entries[0].locator.method, EntryMethod::Stored);
    EXPECT_EQ(a->entries[0].locator.uncompressed_size, 5u);
    EXPECT_EQ(a->entries[1].locator.method, EntryMethod::Deflate);
    EXPECT_EQ(a->entries[1].locator.uncompressed_size, 5000u);
    EXPECT_LT(a->entries[1].locator.compressed_size, 5000u);

    auto stored = read_archive_entry(a->file, "p.zip", "a", a->entries[0].locator);
    ASSERT_TRUE(stored) << stored.error().display();
    EXPECT_EQ(testing::to_string(*stored), "alpha");
    // Both decoders have to give the same bytes for one locator.
    for (Inflater inflater : {Inflater::Libdeflate, Inflater::Zlib}) {
        auto deflated = read_archive_entry(a->file, "p.zip", "b", a->entries[1].locator, inflater);
        ASSERT_TRUE(deflated) << deflated.error().display();
        EXPECT_EQ(testing::to_string(*deflated), std::string(5000, 'b'));
    }
}

TEST(Archive, NamesThatAreNotUtf8ReadAsCodePage437) {
    ZipWriter zip;
    // In code page 437, 0x82 is é, 0x80 is Ç, 0xE1 is ß and 0xFF is the no-break space. These
    // bytes do not form valid UTF-8 here, which is what sends the name through the code page.
    zip.add("caf\x82/\x80\xE1\xFF.txt", "x");
    zip.add("t\xC3\xBCr.txt", "y");  // valid UTF-8 stays as it is
    auto a = open_bytes(zip.finish());
    ASSERT_EQ(a->entries.size(), 2u);
    EXPECT_EQ(a->entries[0].name, "caf\u00e9/\u00c7\u00df\u00a0.txt");
    EXPECT_EQ(a->entries[1].name, "t\u00fcr.txt");
}

TEST(Archive, Zip64RecordsAndExtraFields) {
    ZipWriter zip;
    ZipEntry e;
    e.name = "big.bin";
    e.data = std::string(300, 'z');
    e.deflate = true;
    // 300 bytes would fit the ordinary 32-bit fields, so it is the flag that brings in the 64-bit
    // ones and lets a small entry exercise them.
    e.zip64 = true;
    zip.add(e);
    zip.add("small.txt", "s");
    // The comment puts bytes after the end record, so the record has to be searched for rather
    // than read at a fixed distance from the end of the file.
    auto a = open_bytes(zip.finish(/*zip64_end=*/true, "a comment"));
    ASSERT_EQ(a->entries.size(), 2u);
    EXPECT_EQ(a->entries[0].locator.uncompressed_size, 300u);
    auto big = read_archive_entry(a->file, "p.zip", "big.bin", a->entries[0].locator);
    ASSERT_TRUE(big) << big.error().display();
    EXPECT_EQ(big->size(), 300u);
    auto small = read_archive_entry(a->file, "p.zip", "small.txt", a->entries[1].locator);
    ASSERT_TRUE(small);
    EXPECT_EQ(testing::to_string(*small), "s");
}

// Each row alters one otherwise good entry and names the detail its read must fail with. Listing
// still has to succeed, since these faults come to light when the entry is read.
TEST(Archive, EntryReadFaults) {
    struct Case {
        const char* label;
        ZipEntry entry;
        const char* detail;
    };
    // Starts from a stored 12-byte entry and lets the caller change what the case is about, so
    // that nothing else in it is at fault.
    auto entry = [](auto&& configure) {
        ZipEntry e;
        e.name = "f";
        e.data = "hello, world";
        configure(e);
        return e;
    };
    const char* unsupported = "desteklenmeyen sıkıştırma ya da şifreli dosya";
    const char* mismatch = "içerik listedeki boyut ya da sağlama toplamıyla uyuşmuyor";
    const std::vector<Case> cases = {
        {"encrypted", entry([](ZipEntry& e) { e.encrypted = true; }), unsupported},
        {"method 12", entry([](ZipEntry& e) { e.method = 12; }), unsupported},
        {"method 14", entry([](ZipEntry& e) { e.method = 14; }), unsupported},
        {"bad local signature, intact data",
         entry([](ZipEntry& e) { e.bad_local_signature = true; }), "dosya başlığı bozuk"},
        {"wrong crc", entry([](ZipEntry& e) { e.crc = 1234; }), mismatch},
        {"stored sizes differ", entry([](ZipEntry& e) { e.central_size = 11; }), mismatch},
        {"deflate yields more than declared", entry([](ZipEntry& e) {
             // 100000 bytes come out of the stream where the directory declares 10. The answer is
             // the mismatch, not damaged data, since the stream itself is sound.
             e.deflate = true;
             e.data = std::string(100000, 'q');
             e.central_size = 10;
         }),
         mismatch},
        {"damaged deflate stream", entry([](ZipEntry& e) {
             e.deflate = true;
             // The low three bits of the first byte are all set: a final block of type 3, which
             // deflate reserves, so no valid block can be read.
             e.payload = std::string("\xFF\xFF\xFF\xFF", 4);
         }),
         "sıkıştırılmış veri bozuk"},
        {"deflate stream cut before its final block", entry([](ZipEntry& e) {
             e.deflate = true;
             e.data = std::string(20000, 'r') + "tail";
             // Keeps the first 100 bytes of a sound stream for 20004 bytes of data. The input runs
             // out before the stream ends, which counts as damage.
             e.payload = testing::deflate_raw(e.data, 0).substr(0, 100);
         }),
         "sıkıştırılmış veri bozuk"},
        {"stream cut off only past the declared size + 1", entry([](ZipEntry& e) {
             e.deflate = true;
             e.data = std::string(20000, 'r');
             // The same cut, but with 10 bytes declared. What is left of the stream yields more
             // than that before it breaks off, so the mismatch is what gets reported.
             e.payload = testing::deflate_raw(e.data, 0).substr(0, 100);
             e.central_size = 10;
         }),
         mismatch},
    };
    for (const Case& c : cases) {
        ZipWriter zip;
        zip.add(c.entry);
        auto a = open_bytes(zip.finish());
        ASSERT_EQ(a->entries.size(), 1u) << c.label;
        // The message must not depend on which decoder ran.
        for (Inflater inflater : {Inflater::Libdeflate, Inflater::Zlib}) {
            auto r = read_archive_entry(a->file, "/p/pack.zip", "assets/x/f", a->entries[0].locator,
                                        inflater);
            EXPECT_EQ(parse_detail(r), c.detail) << c.label;
            // error() may be used only when there is no value, so the subject is checked behind
            // this test.
            if (!r) {
                EXPECT_EQ(std::get<ResourceError::Parse>(r.error().value).what,
                          "/p/pack.zip içindeki assets/x/f")
                    << c.label;
            }
        }
    }
}

// Checks the whole sentence shown to the user, in which the subject and the detail are joined.
TEST(Archive, BadLocalSignatureDisplaysArchiveAndResourcePath) {
    ZipWriter zip;
    ZipEntry e;
    e.name = "f";
    e.data = "x";
    e.bad_local_signature = true;
    zip.add(e);
    auto a = open_bytes(zip.finish());
    auto r = read_archive_entry(a->file, "/p/pack.zip", "assets/x/f", a->entries[0].locator);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(),
              "/p/pack.zip içindeki assets/x/f okunamadı: dosya başlığı bozuk");
}

TEST(Archive, LocalHeaderSizesAreNotCompared) {
    // The central directory's sizes rule: a local header with a padded extra
    // field and the real sizes still reads.
    ZipWriter zip;
    ZipEntry e;
    e.name = "f";
    e.data = "content";
    // The padding moves the data nine bytes further on. The read has to take the start of the data
    // from the local header's own lengths, or it would begin inside the padding.
    e.local_extra = 9;
    zip.add(e);
    auto a = open_bytes(zip.finish());
    auto r = read_archive_entry(a->file, "p", "f", a->entries[0].locator);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(testing::to_string(*r), "content");
}

TEST(Archive, EmptyStoredEntryReadsEmpty) {
    ZipWriter zip;
    zip.add("empty", "");
    auto a = open_bytes(zip.finish());
    // The CRC-32 of no bytes is 0, and an entry with that value must still pass the checksum test.
    EXPECT_EQ(a->entries[0].locator.crc32, 0u);
    auto r = read_archive_entry(a->file, "p", "empty", a->entries[0].locator);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->empty());
}

TEST(Archive, SizeLimitIsCheckedBeforeReading) {
    auto a = open_bytes(ZipWriter().add("f", "x").finish());
    Locator at_limit = a->entries[0].locator;
    at_limit.uncompressed_size = max_entry_size;
    // Accepted by the size check; the content then disagrees with the claim.
    EXPECT_EQ(parse_detail(read_archive_entry(a->file, "p", "f", at_limit)),
              "içerik listedeki boyut ya da sağlama toplamıyla uyuşmuyor");
    Locator above = a->entries[0].locator;
    above.uncompressed_size = max_entry_size + 1;
    above.header_offset = 1ull << 40;  // would fail as Io if anything were read
    EXPECT_EQ(parse_detail(read_archive_entry(a->file, "p", "f", above)), "dosya çok büyük");
    // The compressed size is held to the same limit, even though the uncompressed one is still the
    // true 1 byte.
    Locator compressed_above = a->entries[0].locator;
    compressed_above.compressed_size = max_entry_size + 1;
    EXPECT_EQ(parse_detail(read_archive_entry(a->file, "p", "f", compressed_above)),
              "dosya çok büyük");
}

// A pack of honest, huge entries (1 GiB of zeros deflates to a megabyte)
// is refused per file from the central directory's claim, before the
// archive is read.
TEST(Archive, EachFileKindHasItsOwnSizeLimit) {
    constexpr std::uint64_t mib = 1 << 20;
    // These rows expect 1 MiB for .fsh and .glsl, 16 MiB for .json and .mcmeta, 32 MiB for .zip,
    // 64 MiB for .png and .ogg, and max_entry_size otherwise. The last row has its dot in a folder
    // name, which must not be taken for an extension.
    const struct {
        std::string_view path;
        std::uint64_t limit;
    } kinds[] = {
        {"assets/minecraft/textures/gui/sprites/hud/hotbar.png", 64 * mib},
        {"assets/minecraft/lang/en_us.json", 16 * mib},
        {"pack.mcmeta", 16 * mib},
        {"assets/minecraft/sounds/x.ogg", 64 * mib},
        {"assets/minecraft/shaders/core/gui.fsh", mib},
        {"assets/minecraft/shaders/include/light.glsl", mib},
        {"assets/minecraft/font/unifont.zip", 32 * mib},
        {"assets/minecraft/texts/credits.txt", max_entry_size},
        {"assets/minecraft.d/noextension", max_entry_size},
    };
    auto a = open_bytes(ZipWriter().add("f", "x").finish());
    // The one-byte entry f is read under each path: the path argument, not the entry's name, picks
    // the limit. A claim equal to the limit is let through and fails on content; one byte more is
    // refused.
    for (const auto& [path, limit] : kinds) {
        SCOPED_TRACE(path);
        EXPECT_EQ(entry_size_limit(path), limit);
        Locator at = a->entries[0].locator;
        at.uncompressed_size = limit;
        EXPECT_EQ(parse_detail(read_archive_entry(a->file, "p", path, at)),
                  "içerik listedeki boyut ya da sağlama toplamıyla uyuşmuyor");
        Locator above = at;
        above.uncompressed_size = limit + 1;
        above.header_offset = 1ull << 40;  // would fail as Io if anything were read
        EXPECT_EQ(parse_detail(read_archive_entry(a->file, "p", path, above)), "dosya çok büyük");
    }
}

TEST(Archive, ClaimsBeyondTheFileAreIoErrorsWithoutAllocating) {
    auto a = open_bytes(ZipWriter().add("f", "x").finish());
    Locator l = a->entries[0].locator;
    // Both claims sit exactly at the limit and so pass the size check; the failure has to come
    // from the bytes running past the end of the archive.
    l.compressed_size = max_entry_size;  // far more than the archive holds
    l.uncompressed_size = max_entry_size;
    auto r = read_archive_entry(a->file, "/p.zip", "f", l);
    ASSERT_FALSE(r);
    ASSERT_NE(r.error().as<ResourceError::Io>(), nullptr);
    EXPECT_EQ(r.error().display(), "Dosya işlemi başarısız: /p.zip");

    Locator past_end = a->entries[0].locator;
    past_end.header_offset = 1ull << 40;
    auto r2 = read_archive_entry(a->file, "/p.zip", "f", past_end);
    ASSERT_FALSE(r2);
    EXPECT_NE(r2.error().as<ResourceError::Io>(), nullptr);
}

// A file that cannot be opened is an Io error, while one that opens but is no zip is a Parse error
// carrying an ArchiveError. The caller's label and the path make up its subject.
TEST(Archive, OpenFailures) {
    TempDir dir;
    auto missing = open_resource_archive(dir / "nope.zip", "Doku paketi");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().as<ResourceError::Io>(), nullptr);

    testing::write_file(dir / "text.zip", "this is not an archive at all, only words");
    auto not_zip = open_resource_archive(dir / "text.zip", "Doku paketi");
    ASSERT_FALSE(not_zip);
    const auto* p = not_zip.error().as<ResourceError::Parse>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->what, fmt::format("Doku paketi ({})", (dir / "text.zip").string()));
    EXPECT_TRUE(std::holds_alternative<ArchiveError>(p->detail));

    testing::write_file(dir / "ok.zip", ZipWriter().add("a", "b").finish());
    auto ok = open_resource_archive(dir / "ok.zip", "Doku paketi");
    ASSERT_TRUE(ok);
    auto r = read_archive_entry(ok->file, dir / "ok.zip", "a", ok->entries[0].locator);
    ASSERT_TRUE(r);
    EXPECT_EQ(testing::to_string(*r), "b");
}

TEST(Archive, DamagedDirectoriesAreRefused) {
    const std::string good = ZipWriter().add("a", "b").add("c", "d").finish();
    std::string more_entries = good;
    // The end record is 22 bytes when it has no comment, so 12 from the end is its byte 10, the
    // low byte of the total entry count. The directory holds 2 records, too few for the 9 claimed.
    more_entries[more_entries.size() - 12] = 9;  // claims 9 entries
    std::string far_directory = good;
    // Three from the end is byte 19 of that record, the high byte of the little-endian directory
    // offset: 0x7F makes the offset at least 0x7F000000.
    far_directory[far_directory.size() - 3] = 0x7F;  // directory offset beyond the file
    using K = ArchiveError::Kind;
    const struct {
        std::string bytes;
        K kind;
        std::string_view display;
    } cases[] = {
        {"", K::TooShort, "invalid Zip archive: file too short"},
        {good.substr(0, good.size() - 5), K::NoDirectoryEnd,  // end record cut
         "invalid Zip archive: could not find central directory end"},
        {more_entries, K::DirectoryEndsEarly, "invalid Zip archive: central directory ends early"},
        {far_directory, K::DirectoryOutsideFile,
         "invalid Zip archive: central directory lies outside the file"},
    };
    for (const auto& c : cases) {
        // Lists directly rather than through open_bytes, which expects success. The view borrows
        // c.bytes, which lives on in the table.
        const auto file = ArchiveFile::in_memory(
            {reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()});
        const auto listed = list_archive(file);
        ASSERT_FALSE(listed) << c.display;
        EXPECT_EQ(listed.error().kind, c.kind) << c.display;
        EXPECT_EQ(listed.error().display(), c.display);
    }
}

}  // namespace
}  // namespace client::resources
