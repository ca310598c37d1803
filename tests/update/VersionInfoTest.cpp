// The version record: which version files count as valid.
#include <gtest/gtest.h>

#include <string>

#include "update/VersionInfo.h"

namespace {

// Wraps the given children in the root element Read requires; the "root name in other case" case
// shows the name is matched case-sensitively.
std::string File(const std::string& children) { return "<VersionInfo>" + children + "</VersionInfo>"; }

// The three values a valid file holds, in the order the "link before version" case shows Read
// demands: version, download link, what's-new link.
const std::string kVersion = "<CurrentVersion>2.1</CurrentVersion>";
const std::string kDownload = "<DownloadLink>http://e.org/d</DownloadLink>";
const std::string kWhatsNew = "<WhatsNewLink>http://e.org/n</WhatsNewLink>";

}  // namespace

TEST(VersionInfoTest, ValidFiles) {
  struct Case {
    const char* name;
    std::string text;
    std::string version;
    std::string download;
  };
  // Each case gives the text and the version and download link Read must yield; every valid case
  // carries the same what's-new link, checked once in the loop below.
  const Case cases[] = {
      {"plain", File(kVersion + kDownload + kWhatsNew), "2.1", "http://e.org/d"},
      {"prolog and other elements between",
       "<?xml version=\"1.0\"?><!-- c --><VersionInfo><Note>x</Note>" + kVersion + "<Other/>" + kDownload +
           kWhatsNew + "<Tail>t</Tail></VersionInfo>",
       "2.1", "http://e.org/d"},
      {"CDATA and entities",
       File("<CurrentVersion><![CDATA[2.1 <beta>]]></CurrentVersion>"
            "<DownloadLink>http://e.org/d?a=1&amp;b=2</DownloadLink>" +
            kWhatsNew),
       "2.1 <beta>", "http://e.org/d?a=1&b=2"},
      {"blank version counts as a value", File("<CurrentVersion>   </CurrentVersion>" + kDownload + kWhatsNew), "   ",
       "http://e.org/d"},
  };
  for (const Case& c : cases) {
    CVersionInfo info;
    // ASSERT ends the whole test at the first text Read refuses, so the fields of a failed read
    // are never compared.
    ASSERT_TRUE(info.Read(c.text)) << c.name;
    EXPECT_EQ(info.m_strCurrentVersion, c.version) << c.name;
    EXPECT_EQ(info.m_strDownloadLink, c.download) << c.name;
    EXPECT_EQ(info.m_strWhatsNewLink, "http://e.org/n") << c.name;
  }
}

TEST(VersionInfoTest, InvalidFiles) {
  // Each pair is a case name and a text Read must refuse: a wrong or differently cased root, a
  // value out of order, missing, empty or holding elements, unclosed XML, or no text at all.
  const std::pair<const char*, std::string> cases[] = {
      {"no root", "<Other>" + kVersion + kDownload + kWhatsNew + "</Other>"},
      {"root name in other case", "<versioninfo>" + kVersion + kDownload + kWhatsNew + "</versioninfo>"},
      {"link before version", File(kDownload + kVersion + kWhatsNew)},
      {"value missing", File(kVersion + kDownload)},
      {"empty value", File(kVersion + "<DownloadLink></DownloadLink>" + kWhatsNew)},
      {"value holding elements", File(kVersion + "<DownloadLink><a>x</a></DownloadLink>" + kWhatsNew)},
      {"broken XML", "<VersionInfo>" + kVersion + kDownload + kWhatsNew},
      {"empty text", ""},
  };
  for (const auto& [name, text] : cases) {
    CVersionInfo info;
    EXPECT_FALSE(info.Read(text)) << name;
  }
}
