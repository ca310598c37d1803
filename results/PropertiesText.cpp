// The properties of one file as text: English labels, sections apart by an empty line, CR LF ends.
#include "results/PropertiesText.h"

namespace {

// Writes "label: value" and CR LF. An empty value still gets its line.
void AppendLine(std::string& text, const char* label, const std::string& value) {
  text += label;
  text += ": ";
  text += value;
  text += "\r\n";
}

}  // namespace

std::string BuildPropertiesText(const CFileProperties& record) {
  // Each later section starts with its own CR LF, which produces the empty line between sections.
  std::string text = "General\r\n";
  AppendLine(text, "File name", record.GetFileNameText());
  AppendLine(text, "Full path", record.GetFilePath());
  AppendLine(text, "File type", record.GetTypeName());
  // HasVersion chooses between the version description and the opening program for the General
  // section.
  if (record.HasVersion())
    AppendLine(text, "Description", record.GetFileDescription());
  else
    AppendLine(text, "Opens with", record.GetOpensWith());

  text += "\r\nSize\r\n";
  AppendLine(text, "File size", record.GetSizeText());
  AppendLine(text, "Size on Disk", record.GetSizeOnDiskText());

  text += "\r\nDate & Time\r\n";
  AppendLine(text, "Created", record.GetCreatedText());
  AppendLine(text, "Modified", record.GetModifiedText());
  AppendLine(text, "Accessed", record.GetAccessedText());

  if (record.HasNamedAttributes()) {
    text += "\r\nAttributes\r\n";
    // Only set attributes are listed, in kPropertyAttributes order, each with the value TRUE.
    // Unset ones are left out.
    for (const PropertyAttribute& attribute : kPropertyAttributes)
      if (record.HasAttribute(attribute.bit)) AppendLine(text, attribute.textLabel, "TRUE");
  }

  // The same HasVersion test gates the whole Version section.
  if (record.HasVersion()) {
    text += "\r\nVersion\r\n";
    AppendLine(text, "File version", record.GetFileVersion());
    AppendLine(text, "Prod version", record.GetProductVersion());
    AppendLine(text, "Copyright", record.GetLegalCopyright());
    AppendLine(text, "Company", record.GetCompanyName());
    AppendLine(text, "Comments", record.GetComments());
  }
  return text;
}
