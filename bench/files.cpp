// File figures, each against the bare work it cannot avoid, measured in alternating rounds on the same
// data so both sides see the same machine load:
//   archive_extract_ms   ResolveMediaFile of a 4 MiB picture packed in an archive appended to a program
//                        (open, trailer, directory, read, unpack, fresh temporary file, and the deletion of
//                        the previous one), against lzo1x_decompress_safe of the same stored bytes into
//                        memory plus one plain write of the result to a new file
//   archive_lookup_large_ms
//                        ResolveMediaFile of the last of 1,000,000 entries (a small file) in an archive of
//                        its own: the whole directory is read and searched, the entry unpacked and written;
//                        against opening the archive, reading the directory bytes with one read and finding
//                        the record with memmem
//   level_load_us        720 ReadDataLineNumber calls over a 240-line level file (three reads of every
//                        line), the first of them loading the file; against opening it with std::ifstream,
//                        parsing every line with std::getline and strtod, and looking the 720 values up.
//                        Two files of the same text take turns, so every load is a load from the page cache
//   bench-files
//   KORVANE_BENCH_QUICK=1   a brief run for CI
#include <lzo/lzo1x.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "files/data_line_commands.h"
#include "files/line_file_cache.h"
#include "files/media_archive_writer.h"
#include "files/media_lookup.h"
#include "platform/files.h"

namespace {

struct Figure {
    const char* name;
    double value;
    const char* unit;
    double baseline;
};

template <class Work>
double Milliseconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 1024 x 1024 RGBA picture of smooth gradients with some noise: packs to about half, as pictures do.
std::string PictureBytes() {
    std::string pixels(4u << 20, '\0');
    uint32_t noise = 12345;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const size_t x = (i / 4) % 1024, y = (i / 4) / 1024;
        noise = noise * 1664525u + 1013904223u;
        pixels[i] = static_cast<char>(x / 4);
        pixels[i + 1] = static_cast<char>(y / 4 + ((noise >> 28) & 3));
        pixels[i + 2] = static_cast<char>((x + y) / 8 + ((noise >> 24) & 1));
        pixels[i + 3] = static_cast<char>(0xFF);
    }
    return pixels;
}

Figure ArchiveExtractFigure(const std::string& folder, int rounds) {
    // A program file with its media appended: a picture among a few small files.
    const std::string picture = PictureBytes();
    const std::string small = "1\r\n2\r\n3\r\n";
    std::vector<MediaArchiveFile> files;
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) names.push_back("level" + std::to_string(i + 1));
    for (const std::string& name : names) files.push_back({name, small});
    files.push_back({"backdrop.png", picture});
    std::string archive, error;
    if (!BuildMediaArchive(files, ArchiveOffsets::FromEnd, archive, error)) {
        std::fprintf(stderr, "bench-files: %s\n", error.c_str());
        std::exit(1);
    }
    const std::string program = folder + "/game";
    std::ofstream(program, std::ios::binary) << std::string(1u << 20, '\x90') << archive;

    // The baseline starts from the stored stream already in memory: the same bytes the lookup reads.
    const std::string stored = PackArchiveEntry(picture);
    const std::string stream = stored.substr(4);
    const auto unpacked = std::make_unique<uint8_t[]>(picture.size());
    const std::string plainPath = folder + "/plain.png";

    MediaLookupContext context;
    SetMediaArchive(&context, program);
    std::string resolved;
    auto runtime = [&] {
        if (!ResolveMediaFile(&context, "gfx/backdrop.png", resolved)) std::abort();
    };
    auto baseline = [&] {
        lzo_uint length = picture.size();
        if (lzo1x_decompress_safe(reinterpret_cast<const unsigned char*>(stream.data()), stream.size(),
                                  unpacked.get(), &length, nullptr) != LZO_E_OK ||
            length != picture.size()) {
            std::abort();
        }
        platform::File out = platform::File::Open(
            plainPath,
            {.access = platform::FileAccess::Write, .disposition = platform::FileDisposition::CreateNew});
        if (out.Write(unpacked.get(), static_cast<int64_t>(length)) != static_cast<int64_t>(length))
            std::abort();
    };

    // The baseline writes a new file each time, as the lookup does; the old one goes outside its timing
    // (rewriting a file in place can make the file system flush it on close).
    auto timedBaseline = [&] {
        platform::DeleteFile(plainPath);
        return Milliseconds(baseline);
    };
    runtime();
    timedBaseline();
    if (ReadWholeFile(resolved) != picture || ReadWholeFile(plainPath) != picture) {
        std::fprintf(stderr, "bench-files: the extracted picture differs\n");
        std::exit(1);
    }
    std::vector<double> runtimeMs, baselineMs;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            runtimeMs.push_back(Milliseconds(runtime));
            baselineMs.push_back(timedBaseline());
        } else {
            baselineMs.push_back(timedBaseline());
            runtimeMs.push_back(Milliseconds(runtime));
        }
    }
    SetMediaArchive(&context, "");  // deletes the last extracted file
    return {"archive_extract_ms", Median(runtimeMs), "ms", Median(baselineMs)};
}

// An archive of `count` entries that all share one small stored file, so that the directory is nearly all
// of it; the last entry's name, and where the directory lies.
struct LargeArchive {
    std::string bytes;
    std::string lastName;
    size_t directoryStart = 0;
};

LargeArchive MakeLargeArchive(int count) {
    auto uint32Bytes = [](uint32_t value) {
        std::string bytes;
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
        return bytes;
    };
    LargeArchive archive;
    const std::string stored = PackArchiveEntry("1\r\n2\r\n3\r\n");
    archive.bytes = stored;
    archive.directoryStart = stored.size();
    char name[32];
    for (int i = 1; i <= count; ++i) {
        const int length = std::snprintf(name, sizeof name, "entry%07d.png", i);
        archive.bytes += static_cast<char>(length);
        archive.bytes.append(name, static_cast<size_t>(length));
        archive.bytes += uint32Bytes(0) + uint32Bytes(static_cast<uint32_t>(stored.size()));
        if (i == count) archive.lastName = name;
    }
    archive.bytes += '\0';
    archive.bytes += "sbX" + uint32Bytes(static_cast<uint32_t>(archive.directoryStart));
    return archive;
}

Figure ArchiveLookupLargeFigure(const std::string& folder, int rounds) {
    const LargeArchive large = MakeLargeArchive(1'000'000);
    const std::string path = folder + "/large.pak";
    std::ofstream(path, std::ios::binary) << large.bytes;
    const size_t directorySize = large.bytes.size() - large.directoryStart;
    const std::string record = static_cast<char>(large.lastName.size()) + large.lastName;

    MediaLookupContext context;
    SetMediaArchive(&context, path);
    const std::string requested = "levels/" + large.lastName;
    std::string resolved;
    auto runtime = [&] {
        if (!ResolveMediaFile(&context, requested.c_str(), resolved)) std::abort();
    };
    std::string directory(directorySize, '\0');
    auto baseline = [&] {
        platform::File file = platform::File::Open(path, {});
        if (file.Seek(static_cast<int64_t>(large.directoryStart)) < 0 ||
            file.Read(directory.data(), static_cast<int64_t>(directorySize)) !=
                static_cast<int64_t>(directorySize) ||
            !memmem(directory.data(), directory.size(), record.data(), record.size())) {
            std::abort();
        }
    };
    runtime();
    if (ReadWholeFile(resolved) != "1\r\n2\r\n3\r\n") {
        std::fprintf(stderr, "bench-files: the entry from the large archive differs\n");
        std::exit(1);
    }
    std::vector<double> runtimeMs, baselineMs;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            runtimeMs.push_back(Milliseconds(runtime));
            baselineMs.push_back(Milliseconds(baseline));
        } else {
            baselineMs.push_back(Milliseconds(baseline));
            runtimeMs.push_back(Milliseconds(runtime));
        }
    }
    return {"archive_lookup_large_ms", Median(runtimeMs), "ms", Median(baselineMs)};
}

constexpr int kLevelLines = 240;  // 80 bricks of x, y and colour
constexpr int kReads = 720;

std::string LevelText() {
    std::string text;
    for (int brick = 0; brick < kLevelLines / 3; ++brick) {
        text += std::to_string(32 + 16 * (brick % 30)) + "\r\n";
        text += std::to_string(32 + 16 * (brick / 30)) + "\r\n";
        text += std::to_string(1 + brick % 5) + "\r\n";
    }
    return text;
}

template <class Load>
double MicrosecondsPerLoad(Load load, int loads) {
    double sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < loads; ++i) sum += load(i & 1);
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    if (sum < 0) std::puts("");  // keeps the loads from being optimised away
    return elapsed.count() / loads;
}

Figure LevelLoadFigure(const std::filesystem::path& folder) {
    const std::string text = LevelText();
    const std::string paths[2] = {(folder / "level1").string(), (folder / "level2").string()};
    for (const std::string& path : paths) std::ofstream(path, std::ios::binary) << text;
    const RtString names[2] = {paths[0].c_str(), paths[1].c_str()};

    auto runtime = [&](int file) {
        double sum = 0;
        for (int read = 0; read < kReads; ++read) {
            RtNumber value = 0;
            ReadDataLineNumber(names[file], read % kLevelLines, value);
            sum += value;
        }
        return sum;
    };
    auto baseline = [&](int file) {
        std::ifstream in(paths[file], std::ios::binary);
        std::vector<double> values;
        std::string line;
        while (std::getline(in, line)) values.push_back(std::strtod(line.c_str(), nullptr));
        double sum = 0;
        for (int read = 0; read < kReads; ++read) sum += values[read % values.size()];
        return sum;
    };

    const int rounds = Quick() ? 3 : 15;
    const int loads = Quick() ? 50 : 2000;
    std::vector<double> runtimeUs, baselineUs;
    for (int round = 0; round < rounds; ++round) {
        runtimeUs.push_back(MicrosecondsPerLoad(runtime, loads));
        baselineUs.push_back(MicrosecondsPerLoad(baseline, loads));
    }
    SelectLineFile(nullptr);
    return {"level_load_us", Median(runtimeUs), "us", Median(baselineUs)};
}

}  // namespace

int main() {
    // Extracted files go to a folder of this run's own, removed at the end.
    std::string folder = platform::TempFolder() + "korvane-bench-files-XXXXXX";
    if (!mkdtemp(folder.data())) {
        std::perror("bench-files: temporary folder");
        return 1;
    }
    setenv("TMPDIR", folder.c_str(), 1);

    const std::vector<Figure> figures = {ArchiveExtractFigure(folder, Quick() ? 3 : 41),
                                         ArchiveLookupLargeFigure(folder, Quick() ? 3 : 21),
                                         LevelLoadFigure(folder)};

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    for (const Figure& figure : figures) PrintFigure(figure.name, figure.value, figure.unit, figure.baseline);
    return 0;
}
