/*
 * Reads and writes text values in per-user QSettings stores, one store per application name under
 * a shared organisation, with section and key joined into a group path. The typed settings sit on
 * top of these: threads, live regeneration and preview wind. Each keeps its value as text in this
 * program's own section and falls back to a default when the text is missing or out of range.
 */
#include "app/settings_store.h"

#include "app/program_identity.h"

#include <QSettings>
#include <QStringList>

#include <charconv>

#include "app/program_identity.h"
#include "model/work_threads.h"

namespace grove::desktop {
namespace {

// Section "GrvSettings" and key "Threads" make the path "GrvSettings/Threads", which is key
// Threads in group GrvSettings.
QString KeyPath(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + "/" + QString::fromStdString(key);
}

QSettings Store(const std::string& application) {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, SettingsOrganisation,
                   QString::fromStdString(application));
}

}  // namespace

std::string ReadStoreValue(const std::string& application, const std::string& section,
                           const std::string& key, const std::string& def) {
  const QSettings store = Store(application);
  const QVariant v = store.value(KeyPath(section, key));
  // Only an absent key gives an invalid QVariant, so def replaces a missing value but not a stored
  // empty one.
  if (!v.isValid()) return def;
  // A hand-edited value with commas comes back as a list; it is still one text.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(",").toStdString();
  return v.toString().toStdString();
}

void WriteStoreValue(const std::string& application, const std::string& section,
                     const std::string& key, const std::string& value) {
  QSettings store = Store(application);
  store.setValue(KeyPath(section, key), QString::fromStdString(value));
}

bool StoreHasKey(const std::string& application, const std::string& section,
                 const std::string& key) {
  return Store(application).contains(KeyPath(section, key));
}

int ReadThreadSetting() {
  const std::string text = ReadStoreValue(ProgramTitle, PlacementSection, "Threads", "");
  bool ok = false;
  const int threads = QString::fromStdString(text).trimmed().toInt(&ok);
  // "0", "abc" or a number above MaxWorkThreads all give the machine's core count; surrounding
  // spaces are trimmed first.
  return ok && threads >= 1 && threads <= MaxWorkThreads ? threads : MachineCores();
}

void WriteThreadSetting(int threads) {
  WriteStoreValue(ProgramTitle, PlacementSection, "Threads", std::to_string(threads));
}

bool ReadLiveRegeneration() {
  // Only exactly "1" counts as ticked; "true" or " 1" read as unticked.
  return ReadStoreValue(ProgramTitle, PlacementSection, "LiveRegeneration", "0") == "1";
}

void WriteLiveRegeneration(bool live) {
  WriteStoreValue(ProgramTitle, PlacementSection, "LiveRegeneration", live ? "1" : "0");
}

namespace {

// A whole number in lo..hi, or `fallback` when the text is anything else.
int NumberIn(const std::string& text, int lo, int hi, int fallback) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // from_chars neither skips spaces nor has to use the whole text, so the at == end check rejects
  // "12x" and " 12". An empty text fails with an error, and "360" is outside 0..359 for the
  // direction.
  if (error != std::errc() || at != end || value < lo || value > hi) return fallback;
  return value;
}

}  // namespace

PreviewWindSettings ReadPreviewWind() {
  PreviewWindSettings wind;
  wind.On = ReadStoreValue(ProgramTitle, PlacementSection, "PreviewWind", "0") == "1";
  // The fallback is the struct's own default, so a missing key (read as "") leaves that default in
  // place.
  wind.Strength =
      NumberIn(ReadStoreValue(ProgramTitle, PlacementSection, "PreviewWindStrength", ""), 0,
               WindStrengthMax, wind.Strength);
  wind.Direction =
      NumberIn(ReadStoreValue(ProgramTitle, PlacementSection, "PreviewWindDirection", ""), 0, 359,
               wind.Direction);
  return wind;
}

void WritePreviewWind(const PreviewWindSettings& wind) {
  WriteStoreValue(ProgramTitle, PlacementSection, "PreviewWind", wind.On ? "1" : "0");
  WriteStoreValue(ProgramTitle, PlacementSection, "PreviewWindStrength",
                  std::to_string(wind.Strength));
  WriteStoreValue(ProgramTitle, PlacementSection, "PreviewWindDirection",
                  std::to_string(wind.Direction));
}

}  // namespace grove::desktop
