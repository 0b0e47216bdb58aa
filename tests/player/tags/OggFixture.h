#pragma once
// Ogg Vorbis files for the comment tests, made by sox and oggenc, and the
// independent checks: vorbiscomment, ogginfo, oggdec and mutagen. A test that
// needs them skips without them, except under CI=true, where it fails.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/player/tags/TagOracle.h"
#include "tests/support/DebianPython.h"
#include "tests/support/OutsideTools.h"

namespace oggtest {

inline bool HaveOggTools() {
  static const bool have = sim::DebianPythonHas("mutagen") &&
                           sim::HavePrograms({"sox", "oggenc", "oggdec", "ogginfo", "vorbiscomment"});
  return have;
}

#define REQUIRE_OGG_TOOLS() \
  LUMIVOX_REQUIRE_OUTSIDE_TOOLS(::oggtest::HaveOggTools(), "sox, vorbis-tools or python3-mutagen")

// Some seconds of noise encoded by oggenc with the comments ("KEY=value", UTF-8).
inline void MakeOgg(const std::string& hostPath, const std::vector<std::string>& comments, int seconds = 2) {
  const std::string wav = hostPath + ".wav";
  const std::string sox = "sox -n -r 22050 -b 16 -e signed-integer -c 2 " + sim::ShellQuoted(wav) + " synth " +
                          std::to_string(seconds) + " pinknoise 2>&1";
  ASSERT_EQ(sim::RunCommand(sox).status, 0);
  std::string command = "oggenc -Q -o " + sim::ShellQuoted(hostPath);
  for (const std::string& comment : comments) command += " -c " + sim::ShellQuoted(comment);
  ASSERT_EQ(sim::RunCommand(command + " " + sim::ShellQuoted(wav) + " 2>&1").status, 0) << command;
  std::remove(wav.c_str());
}

// Adds a front cover of the given number of bytes as mutagen stores
// pictures in Ogg Vorbis: a base64 METADATA_BLOCK_PICTURE comment.
inline void AddPictureWithMutagen(const std::string& hostPath, int bytes) {
  const std::string script =
      "import sys,base64\nimport mutagen.oggvorbis as o\nfrom mutagen.flac import Picture\n"
      "f=o.OggVorbis(sys.argv[1])\np=Picture();p.type=3;p.mime='image/png';p.data=b'\\x89PNG'*(int(sys.argv[2])//4)\n"
      "f['METADATA_BLOCK_PICTURE']=[base64.b64encode(p.write()).decode()]\nf.save()\n";
  const std::string command = sim::DebianPythonCommand(script, {hostPath, std::to_string(bytes)});
  ASSERT_EQ(sim::RunCommand(command).status, 0) << command;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The comments as vorbiscomment lists them (raw UTF-8).
inline std::vector<std::string> VorbisCommentList(const std::string& hostPath) {
  const auto result = sim::RunCommand("vorbiscomment -l -R " + sim::ShellQuoted(hostPath) + " 2>&1");
  EXPECT_EQ(result.status, 0) << result.out;
  return Lines(result.out);
}

// The vendor string, then the comments, as mutagen reads them.
inline std::vector<std::string> MutagenComments(const std::string& hostPath) {
  const std::string script =
      "import sys\nimport mutagen.oggvorbis as o\nf=o.OggVorbis(sys.argv[1])\n"
      "print(f.tags.vendor)\nfor k,v in f.tags: print(k+'='+v)\n";
  const auto result = sim::RunCommand(sim::DebianPythonCommand(script, {hostPath}) + " 2>&1");
  EXPECT_EQ(result.status, 0) << result.out;
  return Lines(result.out);
}

// ogginfo's complaints; empty for a sound file.
inline std::string OggInfoProblems(const std::string& hostPath) {
  const auto result = sim::RunCommand("ogginfo " + sim::ShellQuoted(hostPath) + " 2>&1");
  std::string problems;
  for (const std::string& line : Lines(result.out)) {
    if (line.find("WARNING") != std::string::npos || line.find("ERROR") != std::string::npos) problems += line + "\n";
  }
  return result.status == 0 ? problems : problems + "exit status " + std::to_string(result.status);
}

// The decoded PCM samples.
inline std::string DecodedPcm(const std::string& hostPath) {
  const auto result = sim::RunCommand("oggdec -Q -R -o - " + sim::ShellQuoted(hostPath));
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(result.out.empty());
  return result.out;
}

}  // namespace oggtest
