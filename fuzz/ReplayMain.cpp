// The main of a fuzz target built without libFuzzer (the test build, with
// the compiler of the rest of the build): runs the target once on every
// file named and on every file in every folder named, in name order, as
// "fuzz_TARGET -runs=0 CORPUS" does. So CI replays the seeds and the
// inputs of past findings without a build of its own.
//
// Options of libFuzzer's form are taken and ignored, but for
// -timeout=SECONDS: an input that takes longer fails the run, as a slow
// unit fails a long run. A failed content check or a sanitizer report
// ends the program as it ends a fuzzing run.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pppArgv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize);

namespace {

std::vector<std::string> inputsOf(const char* pszPath)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    if (fs::is_directory(pszPath)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(pszPath)) {
            if (entry.is_regular_file())
                files.push_back(entry.path().string());
        }
        std::sort(files.begin(), files.end());
    } else {
        files.emplace_back(pszPath);
    }
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    double dTimeout = 0;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-timeout=", 9) == 0)
            dTimeout = std::atof(argv[i] + 9);
        else if (argv[i][0] != '-') {
            const std::vector<std::string> more = inputsOf(argv[i]);
            files.insert(files.end(), more.begin(), more.end());
        }
    }
    for (const std::string& strFile : files) {
        std::ifstream in(strFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", strFile.c_str());
            return 1;
        }
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A copy of its own, as libFuzzer gives: a read past the end is caught.
        std::vector<uint8_t> data(bytes.begin(), bytes.end());
        static uint8_t noBytes;
        std::fprintf(stderr, "Running: %s\n", strFile.c_str());
        const auto start = std::chrono::steady_clock::now();
        LLVMFuzzerTestOneInput(data.empty() ? &noBytes : data.data(), data.size());
        const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (dTimeout > 0 && dSeconds > dTimeout) {
            std::fprintf(stderr, "SLOW: %s took %.1f s, more than %.0f s\n", strFile.c_str(), dSeconds, dTimeout);
            return 1;
        }
    }
    std::fprintf(stderr, "Executed %zu inputs\n", files.size());
    return 0;
}
