/*
 * Tests the step that flattens a shader file and its imports into one text, with the defines
 * inserted after the first line. Packs held in memory serve the files through a reader, the result
 * is compared byte for byte, and the expansion cases then go through the binding rewrite and a
 * compile. The remaining tests cover how failures read, how deep imports may nest, how large the
 * sources may grow, and the small parsers for directives and ids. Error texts are Turkish and
 * mostly compared whole, so a change of wording has to be made here too.
 */
#include "client/pack_shaders/preprocess.hpp"

#include "client/pack_shaders/gpu_result.hpp"
#include "client/pack_shaders/texts.hpp"

#include "client/resources/layers.hpp"

#include "client/pack_shaders/tests/fixture_pack.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace client::shaders {
namespace {

using testing::FixtureFiles;

const std::string core = "assets/minecraft/shaders/core/";
const std::string include = "assets/minecraft/shaders/include/";

// The keys of files are full pack paths, and top has to be one of them. The expected text is
// exact, down to line endings and the markers left by skipped imports.
struct Case {
    std::string name;
    std::map<std::string, std::string> files;
    std::string top;
    ShaderDefines defines;
    std::string out;
};

// Each case has to end up as a vertex shader that compiles, because the test compiles the result
// as well. The read-order test picks the third case by index, so new cases belong after it.
std::vector<Case> expansion_cases() {
    const std::string main = "void main() {\n    gl_Position = vec4(0.0);\n}\n";
    // In the self-import case the top file does not count as imported at the start, so its import
    // expands once and only the inner copy's import becomes a marker. INNER is defined by then, so
    // the inner copy supplies inner() and the outer one supplies main(). In the last case 330
    // beats "150 core", the whole first line is replaced, and value defines come before flags. The
    // foo:bar/baz.glsl file has no final newline, yet the text after it still starts on its own
    // line.
    return {
        {"bracketed names resolve below the include directory",
         {{core + "text.vsh",
           "#version 150\n#moj_import <fog.glsl>\n#moj_import <foo:bar/baz.glsl>\n" + main},
          {include + "fog.glsl", "float fog() { return 0.5; }\n"},
          {"assets/foo/shaders/include/bar/baz.glsl", "float baz() { return 0.25; }"}},
         core + "text.vsh",
         {},
         "#version 150\nfloat fog() { return 0.5; }\nfloat baz() { return 0.25; }\n" + main},
        {"quoted names resolve against the importing file",
         {{core + "text.vsh",
           "#version 150\n#moj_import \"../include/fog.glsl\"\n  #  moj_import \"./x.glsl\" "
           "trailing\n" +
               main},
          {include + "fog.glsl", "float fog() { return 0.5; }\n"},
          {core + "x.glsl", "float x() { return 1.0; }\n"}},
         core + "text.vsh",
         {},
         "#version 150\nfloat fog() { return 0.5; }\nfloat x() { return 1.0; }\n" + main},
        {"a file imported twice and a blank file leave markers",
         {{core + "gui.vsh",
           "#version 150\n#moj_import <a.glsl>\n#moj_import <b.glsl>\n#moj_import <a.glsl>\n"
           "#moj_import <blank.glsl>\n" +
               main},
          {include + "a.glsl", "#moj_import <b.glsl>\nfloat a() { return b(); }\n"},
          {include + "b.glsl", "float b() { return 2.0; }\n"},
          {include + "blank.glsl", " \n\t\r\n"}},
         core + "gui.vsh",
         {},
         "#version 150\nfloat b() { return 2.0; }\nfloat a() { return b(); }\n"
         "/*#moj_import <b.glsl>*/\n/*#moj_import <a.glsl>*/\n/*#moj_import <blank.glsl>*/\n" +
             main},
        {"a top file importing itself is expanded once inside itself",
         {{core + "self.vsh",
           "#version 150\n#ifdef INNER\nfloat inner() { return 1.0; }\n#else\n#define INNER\n"
           "#moj_import \"self.vsh\"\nvoid main() { gl_Position = vec4(inner()); }\n#endif\n"}},
         core + "self.vsh",
         {},
         "#version 150\n#ifdef INNER\nfloat inner() { return 1.0; }\n#else\n#define INNER\n"
         "/*#version 150*/\n#ifdef INNER\nfloat inner() { return 1.0; }\n#else\n#define INNER\n"
         "/*#moj_import \"self.vsh\"*/\nvoid main() { gl_Position = vec4(inner()); }\n#endif\n"
         "void main() { gl_Position = vec4(inner()); }\n#endif\n"},
        {"an imported version line is commented out, a second one is not",
         {{core + "gui.vsh", "#version 150\n#moj_import <v.glsl>\n" + main},
          {include + "v.glsl",
           "#version 150\r\nfloat v() { return 1.0; }\r\n#if 0\r\n#version 150\r\n#endif\r\n"}},
         core + "gui.vsh",
         {},
         "#version 150\n/*#version 150*/\r\nfloat v() { return 1.0; }\r\n#if 0\r\n#version 150\r\n"
         "#endif\r\n" +
             main},
        {"import lines without a closed name stay",
         {{core + "gui.vsh",
           "#version 150\n/*\n#moj_import \"open.glsl\n#moj_import fog.glsl\n#moj_import <x\n"
           "#moj_import\n*/\n" +
               main}},
         core + "gui.vsh",
         {},
         "#version 150\n/*\n#moj_import \"open.glsl\n#moj_import fog.glsl\n#moj_import <x\n"
         "#moj_import\n*/\n" +
             main},
        {"defines follow the first line, which takes the highest version",
         {{core + "gui.vsh", "#version 150 core\n#moj_import <v.glsl>\n" + main},
          {include + "v.glsl", "#version 330\nfloat v() { return ALPHA_CUTOUT; }\n"}},
         core + "gui.vsh",
         {{{"ALPHA_CUTOUT", "0.1"}}, {"IS_GUI", "IS_GRAYSCALE"}},
         "#version 330\n#define ALPHA_CUTOUT 0.1\n#define IS_GUI\n#define IS_GRAYSCALE\n"
         "/*#version 330*/\nfloat v() { return ALPHA_CUTOUT; }\n" +
             main},
    };
}

FixtureFiles files_of(const std::map<std::string, std::string>& files) {
    FixtureFiles out;
    for (const auto& [path, text] : files) out.put(path, text);
    return out;
}

TEST(Preprocess, ExpansionsGiveTheirTextAndCompile) {
    for (const Case& c : expansion_cases()) {
        SCOPED_TRACE(c.name);
        FixtureFiles files = files_of(c.files);
        auto out = preprocess_pack_shader(c.top, files.reader(), c.defines);
        ASSERT_TRUE(out) << out.error().display();
        EXPECT_EQ(*out, c.out);
        // The rewrite adds varying names to this list and numbers them by position, so each case
        // starts with an empty one.
        VaryingList varyings;
        auto rewritten = rewrite_to_explicit_bindings(*out, ShaderStage::Vertex, varyings);
        ASSERT_TRUE(rewritten) << rewritten.error().display();
        // A matching text could still be invalid GLSL if the expectation itself were wrong, so the
        // rewritten form is compiled too.
        EXPECT_EQ(testing::compile_failure(*rewritten, ShaderStage::Vertex), "");
    }
}

TEST(Preprocess, ImportsReadTheResolvedPathsOnce) {
    FixtureFiles files = files_of(expansion_cases()[2].files);
    ASSERT_TRUE(preprocess_pack_shader(core + "gui.vsh", files.reader(), {}));
    // a.glsl pulls in b.glsl before the top file reaches its own import of it, so the later
    // imports of b and a are repeats and cause no read. The blank file is read once, since only
    // its content shows that a marker is enough.
    EXPECT_EQ(files.reads, (std::vector<std::string>{core + "gui.vsh", include + "a.glsl",
                                                     include + "b.glsl", include + "blank.glsl"}));
}

TEST(Preprocess, FailuresNameTheFileAndTheImport) {
    const std::string top = core + "text.vsh";
    // The first four names fail before any file is looked up: an upper-case letter, an empty
    // namespace, an empty path, and a climb out of the pack. The importing file sits four
    // directories deep, in assets/minecraft/shaders/core, so a fifth step up leaves the root. The
    // other rows resolve, and their errors name the imported file instead of the importing one.
    const struct {
        std::string import;
        std::string error;
    } table[] = {
        {"<Fog.glsl>", "Shader eklemesi bozuk (" + top + "): Fog.glsl"},
        {"<:fog.glsl>", "Shader eklemesi bozuk (" + top + "): :fog.glsl"},
        {"<fog:>", "Shader eklemesi bozuk (" + top + "): fog:"},
        {"\"../../../../../fog.glsl\"",
         "Shader eklemesi bozuk (" + top + "): ../../../../../fog.glsl"},
        {"<none.glsl>", "Shader dosyası yok: " + include + "none.glsl"},
        {"<bad.glsl>", "Shader dosyası (" + include +
                           "bad.glsl) okunamadı: invalid utf-8 sequence of 1 bytes from index 3"},
        {"<cut.glsl>", "Shader dosyası (" + include +
                           "cut.glsl) okunamadı: incomplete utf-8 byte sequence from index 2"},
        {"<surrogate.glsl>",
         "Shader dosyası (" + include +
             "surrogate.glsl) okunamadı: invalid utf-8 sequence of 1 bytes from index 0"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.import);
        FixtureFiles files;
        files.put(top, "#version 150\n#moj_import " + row.import + "\n");
        // 0xFF cannot begin a UTF-8 sequence, and three good bytes come before it, hence index 3.
        files.put(include + "bad.glsl", "abc\xFF");
        // 0xE2 opens a three-byte sequence but only one more byte follows. The index reported is
        // 2, where the sequence starts, and not the end of the file.
        files.put(include + "cut.glsl", "ab\xE2\x82");
        // These bytes would spell the surrogate U+D800, which UTF-8 forbids. 0xA0 may not follow
        // 0xED, so only the first byte is counted as invalid.
        files.put(include + "surrogate.glsl", "\xED\xA0\x80");
        auto out = preprocess_pack_shader(top, files.reader(), {});
        ASSERT_FALSE(out);
        EXPECT_EQ(out.error().display(), row.error);
    }
    // An empty pack shows that a missing top file is reported just like a missing import, under
    // its own path.
    FixtureFiles none;
    auto missing = preprocess_pack_shader(core + "gui.vsh", none.reader(), {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display(), "Shader dosyası yok: " + core + "gui.vsh");
}

TEST(Preprocess, TheReadersOwnErrorPassesUnchanged) {
    // This reader fails for whatever path it is asked. Finding its Io error and its path in the
    // result shows that a failed read is not mistaken for an absent file.
    struct Failing final : ResourceReader {
        tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
            std::string_view) const override {
            return tl::unexpected(resources::resource_error_io(
                "/packs/x.zip", std::make_error_code(std::errc::io_error)));
        }
    } failing;
    auto out = preprocess_pack_shader(core + "gui.vsh", failing, {});
    ASSERT_FALSE(out);
    ASSERT_TRUE(out.error().as<resources::ResourceError::Io>());
    EXPECT_EQ(out.error().as<resources::ResourceError::Io>()->path, "/packs/x.zip");
}

TEST(Preprocess, AResourceSourceReadsThroughItsTopmostEntry) {
    struct Source final : resources::ResourceReader {
        tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
            std::string_view path) const override {
            if (path == "assets/minecraft/shaders/core/gui.vsh") return resources::Bytes{'#', 'x'};
            // An absent file is a successful read with nothing in it, which the preprocessor turns
            // into its own missing-file error. An unexpected value is kept for real read failures.
            return std::nullopt;
        }
    } source;
    // This binding compiles only if a resources reader can stand in for the ResourceReader that
    // the preprocessor takes.
    const ResourceReader& reader = source;
    EXPECT_EQ(preprocess_pack_shader(core + "gui.vsh", reader, {}), "#x");
    EXPECT_EQ(preprocess_pack_shader(core + "text.vsh", reader, {}).error().display(),
              "Shader dosyası yok: " + core + "text.vsh");
}

// d1 imports d2 and so on; the top file imports d1.
FixtureFiles import_chain(int length) {
    FixtureFiles files;
    files.put(core + "gui.vsh",
              "#version 150\n#moj_import <d1.glsl>\nvoid main() { gl_Position = vec4(d1()); }\n");
    for (int i = 1; i <= length; ++i) {
        // The last file imports nothing and returns 1.0. For a length of 2, d1 imports d2 and
        // returns d2(), and d2 returns 1.0. The import line goes before the function because GLSL
        // needs d2 declared before it is called.
        const std::string next = i < length ? fmt::format("#moj_import <d{}.glsl>\n", i + 1) : "";
        const std::string body = i < length ? fmt::format("d{}()", i + 1) : "1.0";
        files.put(fmt::format("{}d{}.glsl", include, i),
                  fmt::format("{}float d{}() {{ return {}; }}\n", next, i, body));
    }
    return files;
}

TEST(Preprocess, ImportsNestThirtyTwoDeep) {
    // The top file does not count towards the depth: d1 is level 1 and d32 is level 32, the
    // deepest allowed. One more file is refused, and the error names that file, not its importer.
    FixtureFiles deep = import_chain(32);
    auto out = preprocess_pack_shader(core + "gui.vsh", deep.reader(), {});
    ASSERT_TRUE(out) << out.error().display();
    VaryingList varyings;
    EXPECT_EQ(
        testing::compile_failure(*rewrite_to_explicit_bindings(*out, ShaderStage::Vertex, varyings),
                                 ShaderStage::Vertex),
        "");
    FixtureFiles deeper = import_chain(33);
    auto refused = preprocess_pack_shader(core + "gui.vsh", deeper.reader(), {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display(), "Shader eklemeleri çok derin: " + include + "d33.glsl");
}

TEST(Preprocess, SourcesAreBounded) {
    // One byte over the limit. The number in the error is the limit, not the size of the file.
    const std::string big(max_shader_source_bytes + 1, ' ');
    FixtureFiles one;
    one.put(core + "gui.vsh", big);
    auto file = preprocess_pack_shader(core + "gui.vsh", one.reader(), {});
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().display(), "Shader kaynağı 1048576 baytı aşıyor: " + core + "gui.vsh");

    // Each file fits; together they do not.
    FixtureFiles many;
    // A third of 1048576 is 349525, so with their newlines the four parts come to 1398104 bytes
    // although each is well below the limit.
    const std::string part(max_shader_source_bytes / 3, 'x');
    many.put(
        core + "gui.vsh",
        "#moj_import <a.glsl>\n#moj_import <b.glsl>\n#moj_import <c.glsl>\n#moj_import <d.glsl>\n");
    for (const char* name : {"a", "b", "c", "d"})
        many.put(fmt::format("{}{}.glsl", include, name), part + "\n");
    auto total = preprocess_pack_shader(core + "gui.vsh", many.reader(), {});
    ASSERT_FALSE(total);
    // Only the start of the message is checked, which leaves open which file is named when the
    // running total goes over.
    EXPECT_TRUE(total.error().display().starts_with("Shader kaynağı 1048576 baytı aşıyor"))
        << total.error().display();
}

TEST(Preprocess, DirectivesAndVersions) {
    EXPECT_EQ(match_directive("  #  version 150", "version"), "150");
    EXPECT_EQ(match_directive("#version\t150 core \n", "version"), "150 core");
    // A directive without an argument is still a match and returns empty text, which differs from
    // no match at all. The name also has to end where the word ends, so "versions" is refused.
    EXPECT_EQ(match_directive("#version", "version"), "");
    EXPECT_EQ(match_directive("#versions 150", "version"), std::nullopt);
    EXPECT_EQ(match_directive("version 150", "version"), std::nullopt);
    // U+3000, U+00A0 and U+2028 are whitespace only in Unicode terms, so trimming has to go by
    // code points and not by ASCII bytes.
    EXPECT_EQ(match_directive("\u3000#\u00A0moj_import <a>\u2028", "moj_import"), "<a>");
    EXPECT_EQ(parse_version_directive("#version 150 core"), 150u);
    // The largest 32-bit value is accepted, and one more yields nothing instead of wrapping round
    // to 0.
    EXPECT_EQ(parse_version_directive("#version 4294967295"), 4294967295u);
    EXPECT_EQ(parse_version_directive("#version 4294967296"), std::nullopt);
    EXPECT_EQ(parse_version_directive("#version core"), std::nullopt);
    // The flag decides whether a slash is allowed, as in a path but not in a namespace. An empty
    // part and upper-case letters fail even with the flag set.
    EXPECT_TRUE(is_valid_id_part("a-b_c.9/d", true));
    EXPECT_FALSE(is_valid_id_part("a/b", false));
    EXPECT_FALSE(is_valid_id_part("", true));
    EXPECT_FALSE(is_valid_id_part("A", true));
}

TEST(ShaderError, TextsOfTheSourceLimitAndTheDevice) {
    EXPECT_EQ(texts::source_too_large("a.vsh", 65536).display(),
              "Shader kaynağı 65536 baytı aşıyor: a.vsh");
    EXPECT_EQ(gpu_error(platform::gpu::validation_error("yüzey yok")).display(),
              "Ekran kartı / pencere: yüzey yok");
    const ShaderError made =
        gpu_error(platform::gpu::out_of_memory("blok"), GpuErrorKind::GpuResource, "blok");
    EXPECT_EQ(made.display(), "Ekran kartı / pencere: blok: Out of Memory");
    // The device's message is already part of the display text, so no separate cause is kept and a
    // caller that prints both does not repeat it.
    EXPECT_FALSE(made.cause());
}

}  // namespace
}  // namespace client::shaders
