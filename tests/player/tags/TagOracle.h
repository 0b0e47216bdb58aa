#pragma once
// Independent tools for the tag tests: lame makes real MPEG audio, Debian's
// mutagen writes and reads tags. A test that needs them starts with
// LUMIVOX_REQUIRE_TRACK_TOOLS().
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/DebianPython.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace tagtest {

// The "key<TAB>value" lines an oracle script prints, by key.
inline std::map<std::string, std::string> TabSeparatedValues(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) values[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return values;
}

// The values an oracle script prints about the file.
inline std::map<std::string, std::string> OracleValues(const std::string& script, const std::string& hostPath) {
  const sim::CommandResult result = sim::RunCommand(sim::DebianPythonCommand(script, {hostPath}));
  EXPECT_EQ(result.status, 0) << result.out;
  return TabSeparatedValues(result.out);
}

// A 128-byte ID3v1 block as another program may write it: the texts at
// their offsets, a v1.1 track when track is not 0, the genre byte.
inline std::string Id3v1Block(const std::string& title, const std::string& comment,
                              unsigned char track, unsigned char genre) {
  std::string block(128, '\0');
  block.replace(0, 3, "TAG");
  block.replace(3, title.size(), title);
  block.replace(33, 6, "Artist");
  block.replace(63, 5, "Album");
  block.replace(93, 4, "1999");
  block.replace(97, comment.size(), comment);
  if (track != 0) block[126] = static_cast<char>(track);
  block[127] = static_cast<char>(genre);
  return block;
}

// One second of a tone, encoded by lame without any tag.
inline void MakeMp3(const std::string& hostPath) {
  const std::string wav = hostPath + ".wav";
  const std::string script =
      "import wave,struct,sys\n"
      "w=wave.open(sys.argv[1],'wb');w.setnchannels(1);w.setsampwidth(2);w.setframerate(8000)\n"
      "w.writeframes(b''.join(struct.pack('<h',(i*37)%2000-1000) for i in range(8000)));w.close()\n";
  ASSERT_EQ(sim::RunCommand(sim::DebianPythonCommand(script, {wav})).status, 0);
  const std::string lame = "lame --silent -b 32 " + sim::ShellQuoted(wav) + " " + sim::ShellQuoted(hostPath);
  ASSERT_EQ(sim::RunCommand(lame).status, 0);
  std::remove(wav.c_str());
}

// Tags the file with mutagen: ID3v2 of the version (3 or 4) holding the
// frames (mutagen constructor expressions such as "TIT2(encoding=3, text='x')"),
// and an ID3v1 tag made from them when withV1.
inline void TagWithMutagen(const std::string& hostPath, int version, bool withV1,
                           const std::vector<std::string>& frames, int padding = 1024) {
  const std::string script =
      "import sys\n"
      "import mutagen.id3 as m\n"
      "t=m.ID3()\n"
      "for e in sys.argv[5:]: t.add(eval(e,vars(m)))\n"
      "t.save(sys.argv[1],v2_version=int(sys.argv[2]),v1=int(sys.argv[3]),"
      "padding=lambda info:int(sys.argv[4]))\n";
  std::vector<std::string> args = {hostPath, std::to_string(version), withV1 ? "2" : "0", std::to_string(padding)};
  args.insert(args.end(), frames.begin(), frames.end());
  const std::string command = sim::DebianPythonCommand(script, args);
  ASSERT_EQ(sim::RunCommand(command).status, 0) << command;
}

// Puts before the file's bytes an ID3v2 tag of the version, built byte by
// byte by Python for frame forms that mutagen does not write: frames is a
// Python list expression over the helpers
//   f(id, data, flags=0)  a frame with a syncsafe size in v2.4, else plain;
//   plain(id, data, flags=0)  a v2.4 frame whose size is a plain 32-bit number;
//   z(id, data)  a compressed frame: v2.3 with its inflated size before the
//                zlib data, v2.4 with a data-length indicator;
//   t(text)  text frame content (UTF-8 in v2.4, ISO-8859-1 in v2.3).
// The tag ends with 64 bytes of padding.
inline void PrependHandMadeTag(const std::string& hostPath, int version, const std::string& frames) {
  const std::string script =
      "import sys,struct,zlib\n"
      "path,v=sys.argv[1],int(sys.argv[2])\n"
      "def ss(n): return bytes([(n>>21)&127,(n>>14)&127,(n>>7)&127,n&127])\n"
      "def head(i,n,flags,syncsafe): return i.encode()+(ss(n) if syncsafe else struct.pack('>I',n))+struct.pack('>H',flags)\n"
      "def f(i,d,flags=0): return head(i,len(d),flags,v==4)+d\n"
      "def plain(i,d,flags=0): return head(i,len(d),flags,False)+d\n"
      "def z(i,d):\n"
      "  c=zlib.compress(d)\n"
      "  return f(i,ss(len(d))+c,0x0009) if v==4 else f(i,struct.pack('>I',len(d))+c,0x0080)\n"
      "def t(s): return b'\\x03'+s.encode('utf-8') if v==4 else b'\\x00'+s.encode('latin-1')\n"
      "body=b''.join(eval(sys.argv[3]))+bytes(64)\n"
      "audio=open(path,'rb').read()\n"
      "open(path,'wb').write(b'ID3'+bytes([v,0,0])+ss(len(body))+body+audio)\n";
  const std::string command = sim::DebianPythonCommand(script, {hostPath, std::to_string(version), frames});
  ASSERT_EQ(sim::RunCommand(command).status, 0) << command;
}

// What mutagen reads: each frame by its key ("TIT2", "COMM::eng",
// "TXXX:REPLAYGAIN_TRACK_GAIN", "APIC:"), text frames as their texts joined
// by "|", pictures as "<mime> <data length>"; "version", "size" (the tag's
// bytes), "audio" (a hash of everything between the ID3v2 and ID3v1 tags)
// and, when an ID3v1 tag exists, "v1.TIT2" and so on from it. Text is UTF-8.
inline std::map<std::string, std::string> ReadWithMutagen(const std::string& hostPath) {
  const std::string script =
      "import sys,hashlib\n"
      "from mutagen.id3 import ID3,ParseID3v1,ID3NoHeaderError\n"
      "d=open(sys.argv[1],'rb').read()\n"
      "end=len(d)-128 if d[-128:-125]==b'TAG' else len(d)\n"
      "out={}\n"
      "try:\n"
      "  t=ID3(sys.argv[1],translate=False)\n"
      "  out['version']=str(t.version[1]); out['size']=str(t.size); start=t.size\n"
      "  for k,f in t.items():\n"
      "    if hasattr(f,'data'): out[k]='%s %d'%(f.mime,len(f.data))\n"
      "    elif hasattr(f,'url'): out[k]=f.url\n"
      "    elif isinstance(getattr(f,'text',None),str): out[k]=f.text\n"
      "    elif hasattr(f,'text'): out[k]='|'.join(str(x) for x in f.text)\n"
      "    else: out[k]=repr(f)\n"
      "except ID3NoHeaderError: start=0\n"
      "if end<len(d):\n"
      "  for k,f in (ParseID3v1(d[-128:]) or {}).items(): out['v1.'+k]='|'.join(str(x) for x in f.text)\n"
      "out['audio']=hashlib.sha256(d[start:end]).hexdigest()\n"
      "for k,v in out.items(): print(k+'\\t'+v.replace('\\n',' '))\n";
  return OracleValues(script, hostPath);
}

// The text encoding byte of each ID3v2 frame that has one, by mutagen's key.
inline std::map<std::string, std::string> MutagenEncodings(const std::string& hostPath) {
  const std::string script =
      "import sys\n"
      "from mutagen.id3 import ID3\n"
      "for k,f in ID3(sys.argv[1],translate=False).items():\n"
      "  if hasattr(f,'encoding'): print(k+'\\t'+str(int(f.encoding)))\n";
  return OracleValues(script, hostPath);
}

// A simulated machine with one data drive X: holding the test's files.
class TagFolder {
 public:
  TagFolder() { machine_.addDrive('X'); }
  std::string host(const std::string& name) const { return machine_.hostRoot('X') + "/" + name; }
  static std::string win(const std::string& name) { return "X:\\" + name; }
  sim::Machine& machine() { return machine_; }

 private:
  sim::Machine machine_;
};

}  // namespace tagtest
