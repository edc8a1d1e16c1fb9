// The program's start-up for the services tests: every field, fill and pattern kind a layout can
// hold is known to the readers, and the built-in textures are the program's own (a temporary
// home's data folders).
#include "services/document_modules.h"
#include "tests/base/base_test_environment.h"

namespace {

class TDocumentModulesEnvironment : public TBaseTestEnvironment {
public:
    void SetUp() override
    {
        RegisterDocumentModules();
        TBaseTestEnvironment::SetUp();
    }
};

[[maybe_unused]] auto* const ServicesEnvironment
    = ::testing::AddGlobalTestEnvironment(new TDocumentModulesEnvironment);

} // namespace
