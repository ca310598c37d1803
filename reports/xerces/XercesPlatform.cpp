// The XML library's process-wide start-up and shut-down.
#include "reports/xerces/XercesPlatform.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

namespace {

// Started by the first caller (static initialisation is thread-safe), shut down at process exit.
class CXercesPlatform {
 public:
  CXercesPlatform() {
    try {
      xercesc::XMLPlatformUtils::Initialize();
      m_ready = true;
    } catch (const xercesc::XMLException&) {
      m_ready = false;
    }
  }
  ~CXercesPlatform() {
    if (m_ready) xercesc::XMLPlatformUtils::Terminate();
  }
  CXercesPlatform(const CXercesPlatform&) = delete;
  CXercesPlatform& operator=(const CXercesPlatform&) = delete;

  bool IsReady() const { return m_ready; }

 private:
  bool m_ready = false;
};

}  // namespace

bool EnsureXercesPlatform() {
  static CXercesPlatform platform;
  return platform.IsReady();
}
