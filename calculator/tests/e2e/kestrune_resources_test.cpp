// The resources that kestrune.exe carries, read from the built program as
// the platform reads them: the icon, the manifest and the version record are
// those of the source tree and the project. The dialog template is checked
// through the window made from it (kestrune_e2e_test.cpp).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "calculator_process.hpp"
#include "kestrune_version.h"

namespace {

using Bytes = std::string;

Bytes FileBytes(const std::string& name) {
    std::ifstream file(std::string(KESTRUNE_SOURCE_DIR) + "/calculator/src/" + name,
                       std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

unsigned Word(const Bytes& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

std::uint32_t Dword(const Bytes& bytes, std::size_t at) {
    return Word(bytes, at) | static_cast<std::uint32_t>(Word(bytes, at + 2)) << 16;
}

class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(program_, nullptr) << "cannot load " << e2e::ProgramPath() << " as data";
    }
    void TearDown() override {
        if (program_) FreeLibrary(program_);
    }

    // The bytes of a resource, or an empty text when there is none.
    Bytes Resource(LPCSTR name, LPCSTR type) const {
        HRSRC found = FindResourceA(program_, name, type);
        if (!found) return Bytes();
        const void* data = LockResource(LoadResource(program_, found));
        return Bytes(static_cast<const char*>(data), SizeofResource(program_, found));
    }

    HMODULE program_ =
        LoadLibraryExA(e2e::ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
};

// An .ico file and an icon group share their header and the first 12 bytes of
// each entry; where the file then gives the image's offset, the group gives
// the id of the icon resource that holds the image.
TEST_F(Resources, IconGroupKestruneHoldsTheCommittedIcon) {
    const Bytes file = FileBytes("kestrune.ico");
    ASSERT_GE(file.size(), 6u) << "calculator/src/kestrune.ico";
    const Bytes group = Resource("Kestrune", RT_GROUP_ICON);
    const unsigned count = Word(file, 4);
    ASSERT_EQ(group.size(), 6 + 14 * count) << "an icon group of the file's " << count << " images";
    EXPECT_EQ(group.substr(0, 6), file.substr(0, 6));
    for (unsigned i = 0; i < count; ++i) {
        SCOPED_TRACE("image " + std::to_string(i + 1));
        const std::size_t entry = 6 + 16 * i;
        const std::size_t member = 6 + 14 * i;
        EXPECT_EQ(group.substr(member, 12), file.substr(entry, 12));
        const Bytes image = Resource(MAKEINTRESOURCEA(Word(group, member + 12)), RT_ICON);
        EXPECT_TRUE(image == file.substr(Dword(file, entry + 12), Dword(file, entry + 8)))
            << "the image differs from the file's";
    }
}

TEST_F(Resources, ManifestIsTheCommittedOne) {
    const Bytes manifest = Resource(MAKEINTRESOURCEA(1), RT_MANIFEST);
    ASSERT_FALSE(manifest.empty()) << "no manifest with id 1";
    EXPECT_TRUE(manifest == FileBytes("kestrune.manifest"));
}

// The fields that Explorer's file properties show, from the project version.
TEST(VersionRecord, CarriesTheProjectVersion) {
    const std::string path = e2e::ProgramPath();
    DWORD ignored = 0;
    Bytes record(GetFileVersionInfoSizeA(path.c_str(), &ignored), '\0');
    ASSERT_FALSE(record.empty()) << "no version record";
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, record.size(), record.data()));

    void* found = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueA(record.data(), "\\", &found, &size));
    ASSERT_EQ(size, sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, found, sizeof fixed);
    const DWORD high = MAKELONG(KESTRUNE_VERSION_MINOR, KESTRUNE_VERSION_MAJOR);
    const DWORD low = MAKELONG(0, KESTRUNE_VERSION_PATCH);
    EXPECT_EQ(fixed.dwFileVersionMS, high);
    EXPECT_EQ(fixed.dwFileVersionLS, low);
    EXPECT_EQ(fixed.dwProductVersionMS, high);
    EXPECT_EQ(fixed.dwProductVersionLS, low);
    EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));

    for (const char* name : {"FileVersion", "ProductVersion"}) {
        const std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
        ASSERT_TRUE(VerQueryValueA(record.data(), key.c_str(), &found, &size)) << name;
        EXPECT_STREQ(static_cast<const char*>(found), KESTRUNE_VERSION_TEXT) << name;
    }
}

}  // namespace
