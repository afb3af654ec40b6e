// Throughput of the NBT readers and writer and of the VarInt reader, each
// beside memcpy of the same bytes as the physical reference. Counters:
// MB/s, and x_memcpy (the fraction of memcpy's rate measured in this run).
#include "calyra-buf/varint.hpp"
#include "nbt/read.hpp"
#include "nbt/tape.hpp"
#include "nbt/write.hpp"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <ctime>
#include <random>

namespace {

using nbt::NbtCompound;
using nbt::NbtList;
using nbt::NbtValue;
using nbt::TagKind;

// One mebibyte: the size at which both documents stop growing, and the size of the buffers that
// give memcpy's rate.
constexpr std::size_t kTarget = 1 << 20;

// A long-running client keeps its heap warm; without this, glibc hands the
// freed document back to the kernel after every iteration and the readers
// are measured mostly on page faults.
const bool kWarmHeap = [] {
    // Runs during static initialisation, before main and so before any benchmark allocates. Up to
    // 256 MiB of free memory at the top of the heap stays with the process.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    return true;
}();

// Puts the elements as one named list into a root compound and serialises that. The elements are
// moved from, so the caller's vector is used up.
std::vector<std::uint8_t> whole_document(std::string_view name,
                                         std::vector<NbtCompound>&& elements) {
    NbtCompound root;
    root.append(name,
                NbtValue::of<TagKind::List>(NbtList::of<TagKind::Compound>(std::move(elements))));
    std::vector<std::uint8_t> out;
    (void)nbt::write_network_nbt(root, out);
    return out;
}

// Compound-heavy: many small entity-like compounds.
std::vector<std::uint8_t> compound_document() {
    // The fixed seed gives the same document on each run, so figures from different runs compare
    // the same bytes.
    std::mt19937 rng(1);
    std::vector<NbtCompound> entities;
    std::vector<std::uint8_t> out;
    for (;;) {
        NbtCompound e;
        e.append("id", nbt::to_mutf8_owned("minecraft:zombie"));
        e.append("x", NbtValue::of<TagKind::Double>(static_cast<double>(rng()) / 7.0));
        e.append("y", NbtValue::of<TagKind::Double>(static_cast<double>(rng()) / 9.0));
        e.append("z", NbtValue::of<TagKind::Double>(static_cast<double>(rng()) / 11.0));
        e.append("Health", NbtValue::of<TagKind::Float>(20.0f));
        e.append("Age", NbtValue::of<TagKind::Int>(static_cast<std::int32_t>(rng())));
        e.append("OnGround", NbtValue::of<TagKind::Byte>(1));
        e.append(
            "Tags",
            NbtValue::of<TagKind::List>(NbtList::of<TagKind::String>(
                {nbt::Mutf8String::from_text("takim_a"), nbt::Mutf8String::from_text("oyuncu")})));
        NbtCompound attr;
        attr.append("Base", NbtValue::of<TagKind::Double>(0.25));
        attr.append("Name", nbt::to_mutf8_owned("generic.movement_speed"));
        e.append("Attribute", NbtValue::of<TagKind::Compound>(std::move(attr)));
        (void)nbt::write_nbt_compound(e, out);  // only to count its bytes
        entities.push_back(std::move(e));
        // Tested after the push, so the entity that crosses the limit is kept and the list is
        // never empty. `out` is then dropped, and whole_document writes the list afresh.
        if (out.size() >= kTarget) break;
    }
    return whole_document("Entities", std::move(entities));
}

// Array-heavy: chunk-section-like compounds with long int and long arrays.
std::vector<std::uint8_t> array_document() {
    std::mt19937_64 rng(2);
    std::vector<NbtCompound> sections;
    std::vector<std::uint8_t> out;
    for (;;) {
        NbtCompound s;
        // The index wraps in the signed byte: section 127 is followed by -128. At about 6 KB a
        // section, the document does get past that point.
        s.append("Y", NbtValue::of<TagKind::Byte>(static_cast<std::int8_t>(sections.size())));
        // 256 longs make 2048 bytes and the 1024 ints below 4096, so nearly all of a section is
        // array data and little is names and tags.
        nbt::LongArray states(256);
        for (auto& v : states) v = static_cast<std::int64_t>(rng());
        s.append("BlockStates", NbtValue::of<TagKind::LongArray>(std::move(states)));
        nbt::IntArray light(1024);
        for (auto& v : light) v = static_cast<std::int32_t>(rng());
        s.append("Light", NbtValue::of<TagKind::IntArray>(std::move(light)));
        s.append("Biome", nbt::to_mutf8_owned("minecraft:plains"));
        (void)nbt::write_nbt_compound(s, out);  // only to count its bytes
        sections.push_back(std::move(s));
        if (out.size() >= kTarget) break;
    }
    return whole_document("Sections", std::move(sections));
}

const std::vector<std::uint8_t>& document(int which) {
    // Both documents are built on the first call, whichever is asked for, and live until the
    // program ends. The callers fetch theirs before the loop, so building is not timed. `which`
    // must be 0 or 1.
    static const std::vector<std::uint8_t> docs[2] = {compound_document(), array_document()};
    return docs[which];
}

std::vector<std::uint8_t> varint_stream() {
    std::mt19937 rng(3);
    calyra_buf::WriteBuf b;
    for (int i = 0; i < 1'000'000; ++i) {
        // Lengths 1 to 5 bytes, mixed.
        const int bits = 7 * static_cast<int>(1 + rng() % 5);
        const auto r = static_cast<std::uint32_t>(rng());
        // `bits` is 7, 14, 21, 28 or 35. At 35 a shift of a 32-bit value would be undefined, so
        // the top bit is set instead, which forces five bytes. Otherwise the mask sets only an
        // upper limit: with 14 bits the value is at most 16383, and a draw below 128 still takes
        // one byte.
        const std::uint32_t v = bits >= 32 ? r | 0x80000000u : r & ((1u << bits) - 1);
        calyra_buf::write_varint_u32(v, b);
    }
    return b;
}

// memcpy's rate on this machine, measured once for the x_memcpy counters.
double memcpy_bytes_per_second() {
    static const double rate = [] {
        // Filling both buffers here touches their pages before the clock starts, so the rate is
        // not lowered by first-use page faults.
        std::vector<std::uint8_t> src(kTarget, 1), dst(kTarget);
        const int rounds = 2000;
        // CPU time, as the benchmarks' own rates use.
        const std::clock_t t0 = std::clock();
        for (int i = 0; i < rounds; ++i) {
            std::memcpy(dst.data(), src.data(), src.size());
            // Makes the compiler treat the copied bytes as read, or it could drop the repeated
            // copies.
            benchmark::ClobberMemory();
        }
        const double seconds = double(std::clock() - t0) / CLOCKS_PER_SEC;
        return double(src.size()) * rounds / seconds;
    }();
    return rate;
}

// Must be called after the loop, when state.iterations() holds the final count. The first call
// also measures memcpy's rate, which the loop's time then does not include.
void set_counters(benchmark::State& state, std::size_t bytes) {
    const double total = double(bytes) * double(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(total));
    state.counters["MB/s"] = benchmark::Counter(total / 1e6, benchmark::Counter::kIsRate);
    // total / rate is the time memcpy would need for the same bytes, and kIsRate divides it by the
    // time measured. For example, 1 GB at a memcpy rate of 10 GB/s needs 0.1 s; if the benchmark
    // took 2 s, the counter shows 0.05.
    state.counters["x_memcpy"] =
        benchmark::Counter(total / memcpy_bytes_per_second(), benchmark::Counter::kIsRate);
}

// The names must keep the order of the array in document().
const char* doc_name(int which) {
    return which == 0 ? "compounds" : "arrays";
}

void BM_Memcpy(benchmark::State& state) {
    const auto& doc = document(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> dst(doc.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), doc.data(), doc.size());
        benchmark::ClobberMemory();
    }
    state.SetLabel(doc_name(static_cast<int>(state.range(0))));
    set_counters(state, doc.size());
}

void BM_OwnedRead(benchmark::State& state) {
    const auto& doc = document(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new cursor each time, because reading moves it to the end of the document.
        calyra_buf::Cursor c(doc);
        auto r = nbt::read_network_nbt(c);
        // The outer result tells whether the read succeeded and must be tested before the inner
        // one, which tells whether there was a root at all. `r` is destroyed at the end of each
        // pass, so freeing the tree is part of the time.
        if (!r || !*r) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(doc_name(static_cast<int>(state.range(0))));
    set_counters(state, doc.size());
}

// The same loop and checks as BM_OwnedRead over the same documents, with the borrowed reader in
// place of the owning one.
void BM_TapeRead(benchmark::State& state) {
    const auto& doc = document(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        calyra_buf::Cursor c(doc);
        auto r = nbt::read_network_nbt_borrowed(c);
        if (!r || !*r) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(doc_name(static_cast<int>(state.range(0))));
    set_counters(state, doc.size());
}

void BM_Write(benchmark::State& state) {
    const auto& doc = document(static_cast<int>(state.range(0)));
    calyra_buf::Cursor c(doc);
    // Read back once outside the loop, so only the writer is timed.
    const auto value = **nbt::read_network_nbt(c);
    calyra_buf::WriteBuf out;
    for (auto _ : state) {
        // Without this each pass would append to the last one's output and the buffer would keep
        // growing.
        out.clear();
        if (!nbt::write_network_nbt(value.tag, out)) state.SkipWithError("write failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(doc_name(static_cast<int>(state.range(0))));
    set_counters(state, doc.size());
}

void BM_VarIntRead(benchmark::State& state) {
    // Static, so the million values are generated once even when the library calls the function
    // again to settle the iteration count.
    static const std::vector<std::uint8_t> stream = varint_stream();
    for (auto _ : state) {
        calyra_buf::Cursor c(stream);
        std::uint32_t sum = 0;
        while (!c.at_end()) sum += *calyra_buf::read_varint_u32(c);
        // The sum may wrap, which is harmless for an unsigned type; it is there to keep the
        // decoding from being optimised away.
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel("1M values, 1-5 bytes");
    set_counters(state, stream.size());
}

void BM_VarIntMemcpy(benchmark::State& state) {
    // Built again from the same seed, so these are the same bytes that BM_VarIntRead decodes.
    static const std::vector<std::uint8_t> stream = varint_stream();
    std::vector<std::uint8_t> dst(stream.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), stream.data(), stream.size());
        benchmark::ClobberMemory();
    }
    set_counters(state, stream.size());
}

// The argument picks the document: 0 for compounds, 1 for arrays.
BENCHMARK(BM_Memcpy)->Arg(0)->Arg(1);
BENCHMARK(BM_OwnedRead)->Arg(0)->Arg(1);
BENCHMARK(BM_TapeRead)->Arg(0)->Arg(1);
BENCHMARK(BM_Write)->Arg(0)->Arg(1);
BENCHMARK(BM_VarIntRead);
BENCHMARK(BM_VarIntMemcpy);

}  // namespace

BENCHMARK_MAIN();
