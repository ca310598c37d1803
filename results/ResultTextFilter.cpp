// The text filter of the results view: which records show for a given text.
#include "results/ResultTextFilter.h"

#include <unordered_map>

#include "engine/CancelToken.h"
#include "engine/DupFileInfo.h"
#include "engine/WorkerPool.h"
#include "results/DupFileRecord.h"
#include "results/LowerCase.h"
#include "results/ResultColumns.h"

namespace {
/** Records decided together: one share of the work, with its own verdicts on shared texts. */
constexpr size_t kBlock = 4096;

/** The extension of a name (from its last dot), as a view into the name; what the type name depends on. */
std::string_view ExtensionOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}
}  // namespace

/** The verdicts on the folder, owner and type cells of one share of records, each tested once per text. */
class CResultTextFilter::CSharedVerdicts {
 public:
  explicit CSharedVerdicts(const CResultTextFilter& filter) : m_filter(filter) {}

  /** True when one of the cells that records share contains the filter. */
  bool AnyContains(const CDupFileRecord& record) {
    const CDupFileInfo& file = *record.GetFile();
    const void* folder = file.GetSharedFolder().Identity();
    const void* owner = &file.GetOwner();
    return Verdict(m_folders, folder, record, kColFolder) || Verdict(m_owners, owner, record, kColOwner) ||
           Verdict(m_types, ExtensionOf(file.GetName()), record, kColType);
  }

 private:
  template <typename Key>
  bool Verdict(std::unordered_map<Key, bool>& verdicts, Key key, const CDupFileRecord& record, int column) {
    const auto found = verdicts.find(key);
    if (found != verdicts.end()) return found->second;
    return verdicts.emplace(key, m_filter.Contains(record.GetCaption(column))).first->second;
  }

  const CResultTextFilter& m_filter;
  std::unordered_map<const void*, bool> m_folders;     // by the shared folder text
  std::unordered_map<const void*, bool> m_owners;      // by the shared owner text
  std::unordered_map<std::string_view, bool> m_types;  // by extension
};

CResultTextFilter::CResultTextFilter(const QString& filter, bool nameOnly)
    : m_lowerFilter(LowerCaseUtf8(filter.toStdString())), m_nameOnly(nameOnly) {}

bool CResultTextFilter::Contains(std::string_view caption) const { return ContainsLowerCase(caption, m_lowerFilter); }

bool CResultTextFilter::Shows(const CDupFileRecord& record, CSharedVerdicts& shared) const {
  if (Contains(record.GetFile()->GetName())) return true;
  if (m_nameOnly) return false;
  // Any cell that contains the filter shows the record, so the order of the tests is free: shared texts first.
  if (shared.AnyContains(record) || Contains(record.GetFile()->GetContentHashText())) return true;
  for (const int column : {kColSize, kColAllocated, kColModified})
    if (Contains(record.GetCaption(column))) return true;
  return false;
}

bool CResultTextFilter::Apply(const std::vector<CDupFileRecord>& records, std::vector<uint8_t>& shown, unsigned threads,
                              const CCancelToken* stop, std::atomic<size_t>* done) const {
  shown.assign(records.size(), 1);
  if (ShowsAll()) {
    if (done != nullptr) done->fetch_add(records.size(), std::memory_order_relaxed);
    return true;
  }
  const auto decide = [&](size_t block) {
    if (stop != nullptr && stop->IsCancelled()) return;
    const size_t begin = block * kBlock;
    const size_t end = std::min(begin + kBlock, records.size());
    CSharedVerdicts shared(*this);
    for (size_t i = begin; i < end; ++i) shown[i] = Shows(records[i], shared) ? 1 : 0;
    if (done != nullptr) done->fetch_add(end - begin, std::memory_order_relaxed);
  };
  CWorkerPool::Shared().ParallelFor((records.size() + kBlock - 1) / kBlock, decide, std::max(threads, 1u));
  return stop == nullptr || !stop->IsCancelled();
}
