// Reading files: only regular files are read; anything else at the path is refused at once, never waited on.
#include "Core/Log.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(FileReading, ReadsRegularFilesAndRefusesAnythingElseWithoutWaiting)
{
    const fs::path Dir = fs::path(FPaths::ProjectSavedDir()) / "FileReading";
    fs::create_directories(Dir);
    ASSERT_TRUE(FFileHelper::SaveStringToFile("[Section]\nKey=1\n", (Dir / "Plain.ini").string()));
    ASSERT_EQ(::mkfifo((Dir / "Pipe.ini").c_str(), 0644), 0);
    fs::create_directories(Dir / "Folder.ini");
    fs::create_symlink("/dev/null", Dir / "Device.ini");
    fs::create_symlink(Dir / "Plain.ini", Dir / "Link.ini");

    struct FCase
    {
        const char* Name;
        bool bRead;
        const char* Error; // logged, naming the path
    };
    const FCase Cases[] = {
        {"Plain.ini", true, nullptr},
        {"Link.ini", true, nullptr},
        {"Missing.ini", false, nullptr}, // missing is no error: callers decide
        {"Pipe.ini", false, "Pipe.ini: it is a named pipe, not a file"},
        {"Folder.ini", false, "Folder.ini: it is a directory, not a file"},
        {"Device.ini", false, "Device.ini: it is a device, not a file"},
    };
    for (const FCase& Case : Cases)
    {
        FLogCapture Capture;
        FString Text = "left over";
        EXPECT_EQ(FFileHelper::LoadFileToString(Text, (Dir / Case.Name).string()), Case.bRead) << Case.Name;
        EXPECT_EQ(Text, Case.bRead ? "[Section]\nKey=1\n" : "") << Case.Name;
        if (Case.Error)
            EXPECT_TRUE(Capture.Contains((Dir / Case.Error).string())) << Case.Name;
        else
            EXPECT_TRUE(Capture.GetLines().empty()) << Case.Name;
    }
    // The descriptor of a regular file blocks as usual once it is checked.
    const int Fd = FFileHelper::OpenRegularFileForReading((Dir / "Plain.ini").string());
    ASSERT_GE(Fd, 0);
    char Byte = 0;
    EXPECT_EQ(::read(Fd, &Byte, 1), 1);
    ::close(Fd);

    std::vector<uint8> Bytes;
    FLogCapture Capture;
    EXPECT_FALSE(FFileHelper::LoadFileToBytes(Bytes, (Dir / "Plain.ini").string(), 4));
    EXPECT_TRUE(Capture.Contains("more than the 4 a file of its kind may have"));
    fs::remove_all(Dir);
}
