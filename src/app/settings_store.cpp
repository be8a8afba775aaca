#include "app/settings_store.h"

#include "app/program_identity.h"

#include <QSettings>
#include <QStringList>

#include "app/program_identity.h"
#include "model/work_threads.h"

namespace grove::desktop {
namespace {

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
  return ok && threads >= 1 && threads <= MaxWorkThreads ? threads : MachineCores();
}

void WriteThreadSetting(int threads) {
  WriteStoreValue(ProgramTitle, PlacementSection, "Threads", std::to_string(threads));
}

bool ReadLiveRegeneration() {
  return ReadStoreValue(ProgramTitle, PlacementSection, "LiveRegeneration", "0") == "1";
}

void WriteLiveRegeneration(bool live) {
  WriteStoreValue(ProgramTitle, PlacementSection, "LiveRegeneration", live ? "1" : "0");
}

}  // namespace grove::desktop
