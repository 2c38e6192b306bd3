/*
 * Checks that a JSON file with a "format" key goes through the importer registered under that name
 * and is then treated like a hand-written template. ImportProbe is the sample importer: it reads
 * the document, may read a second asset file, and returns a template tree or an error. The tests
 * run it both through AssetLoader, which needs the world stepped until its handles are done, and
 * directly through LoadTemplateFile.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "content_fixture.h"
#include "engine/assets/asset_loader.h"
#include "engine/assets/template.h"
#include "engine/runtime/log.h"

using namespace engine;
using namespace content_test;

namespace {

// A tiny format: {"format": "probe", "name": "...", "value": n, "from": "other.json"} becomes one object with a
// Probe whose _int is value, plus the number stored in another asset file when "from" is given.
bool ImportProbe(const nlohmann::json& document, const ImportSource& source, nlohmann::json& out, std::string& error) {
    // Unknown keys are refused before any value is read, with the key's JSON path; the caller puts
    // the file name in front.
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "format" && it.key() != "name" && it.key() != "value" && it.key() != "from") {
            error = "/" + it.key() + ": unknown key";
            return false;
        }
    if (document.contains("value") && !document["value"].is_number_integer()) {
        error = "/value: expected a whole number";
        return false;
    }
    int value = document.value("value", 0);
    // Thrown on purpose instead of returned through error, so that a test can see an exception
    // turned into an "import failed" message.
    if (value < 0) throw std::runtime_error("negative value");
    if (document.contains("from")) {
        nlohmann::json other;
        // The path is relative to the assets root, and a failed read leaves its message in error.
        // A file without "add" makes at() throw instead.
        if (!ReadAssetJson(source.assetsRoot, document["from"].get<std::string>(), other, error)) return false;
        value += other.at("add").get<int>();
    }
    // The source path is stored in _string so that a test can see which file the importer was told
    // it is reading.
    nlohmann::json probe = {{"type", "Probe"}, {"fields", {{"_int", value}, {"_string", source.path}}}};
    // This name makes the importer succeed with a tree whose component type is not registered, a
    // fault that shows up when the output is checked as a template.
    if (document.value("name", "") == "bad output") probe = {{"type", "NoSuchType"}};
    // In nlohmann::json a brace list of string-keyed pairs becomes an object and other lists
    // become arrays, so "objects" and "components" are arrays of one element here.
    out = {{"objects", {{{"name", document.value("name", "Imported")}, {"components", {probe}}}}}};
    return true;
}

class TemplateImporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        CoreReflection::Register(registry);
        registry.AddImporter("probe", ImportProbe);
    }

    std::string File(const std::string& path) const { return AssetFileName(assets.root(), path); }

    TempAssets assets;
    Registry registry;
    World world;
};

TEST_F(TemplateImporterTest, TheNamedImporterTurnsAFileIntoATemplateOnTheLoaderThread) {
    assets.Write("extra/add.json", R"({"add": 30})");
    assets.Write("imported/probe.json",
                 R"({"format": "probe", "name": "Made", "value": 12, "from": "extra/add.json"})");
    // Has no "format" key, so it is read as a plain template next to the imported one.
    assets.Write("plain/probe.json", R"({"objects": [{"name": "Plain", "components": [{"type": "Probe"}]}]})");
    AssetLoader loader(world, assets.root(), registry);

    auto handle = loader.Load("imported/probe.json");
    auto plain = loader.Load("plain/probe.json");
    ASSERT_TRUE(StepUntil(world, [&] { return handle->isDone() && plain->isDone(); }));
    ASSERT_FALSE(handle->failed()) << handle->error();
    ASSERT_FALSE(plain->failed()) << plain->error();
    EXPECT_EQ(handle->asset()->source, File("imported/probe.json"));

    GameObject* made = loader.Instantiate(*handle);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Made(Clone)");
    auto* probe = made->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    // 12 from the file itself plus 30 from extra/add.json.
    EXPECT_EQ(probe->_int, 42);
    EXPECT_EQ(probe->_string, "imported/probe.json") << "the importer is told which file it reads";
}

TEST_F(TemplateImporterTest, EveryFaultOfAnImportedFileNamesTheFile) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected; // follows "<file>: "
    };
    const Case cases[] = {
        {"format is not a name", R"({"format": 3})", "/format: expected a format name, got 3"},
        {"unknown format", R"({"format": "level"})", "/format: unknown format \"level\""},
        {"importer refuses with the JSON path", R"({"format": "probe", "value": "x"})",
         "/value: expected a whole number"},
        {"importer reads a missing file", R"({"format": "probe", "from": "extra/none.json"})", "extra/none.json"},
        {"importer throws", R"({"format": "probe", "value": -1})", "import failed: negative value"},
        {"output checked as a template", R"({"format": "probe", "name": "bad output"})",
         "/objects/0/components/0/type: unknown component type \"NoSuchType\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file. The last one stays on disk and is what the loader
        // reads after the loop, so moving the "bad output" case would change the error expected
        // there.
        assets.Write("bad.json", c.text);
        std::string error;
        EXPECT_EQ(LoadTemplateFile(assets.root(), "bad.json", registry, TreeKind::Template, error), nullptr);
        // rfind with position 0 can match at the start alone, so this checks that the error begins
        // with the file name.
        EXPECT_EQ(error.rfind(File("bad.json") + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }

    // Through the loader the same fault fails the handle, logs it once and creates nothing.
    AssetLoader loader(world, assets.root(), registry);
    // Counted before the load, so that an object created by the failing load would show as a
    // difference.
    size_t roots = world.AllRoots().size();
    LogCapture log;
    auto handle = loader.Load("bad.json");
    ASSERT_TRUE(StepUntil(world, [&] { return handle->isDone(); }));
    EXPECT_TRUE(handle->failed());
    EXPECT_NE(handle->error().find("unknown component type \"NoSuchType\""), std::string::npos) << handle->error();
    EXPECT_TRUE(log.Contains(LogLevel::Error, File("bad.json")));
    EXPECT_EQ(world.AllRoots().size(), roots);
}

TEST_F(TemplateImporterTest, AFormatHasOneImporter) {
    EXPECT_NE(registry.FindImporter("probe"), nullptr);
    // Names must match in full; a prefix of a registered format finds nothing.
    EXPECT_EQ(registry.FindImporter("prob"), nullptr);
    // A second importer for a taken name, an empty name and an importer without a function are all
    // refused by an exception, not by a message.
    EXPECT_THROW(registry.AddImporter("probe", ImportProbe), std::logic_error);
    EXPECT_THROW(registry.AddImporter("", ImportProbe), std::logic_error);
    EXPECT_THROW(registry.AddImporter("empty", TemplateImporter{}), std::logic_error);
}

} // namespace
