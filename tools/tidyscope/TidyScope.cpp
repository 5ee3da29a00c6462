// A clang-tidy plugin (clang-tidy --load) that keeps the checks' walk off the system headers.
//
// clang-tidy's matchers walk the whole syntax tree of a source: the standard library's and Qt's
// declarations are nine tenths of it, and every match there is thrown away afterwards (a warning
// is reported only in the source and in the headers the header filter names, never in a system
// header). This plugin runs before the checks and hands them the translation unit's top-level
// declarations that do not lie in a system header as the tree to walk (the AST's traversal scope):
// every declaration of the tree's own code, with everything inside it (its template instantiations,
// the standard library's code it calls only as calls), is still walked, and the checks read the
// system headers' declarations through the AST when they need them (a base class, a method's
// overloads). What a check reports is the same; see .ci/style for the one check that also
// compares its findings with the system headers' declarations.
//
// Built by .ci/style against the installed clang (libclang-14-dev); no target of the tree links it.
#include <clang/AST/ASTConsumer.h>
#include <clang/AST/ASTContext.h>
#include <clang/AST/Decl.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Frontend/FrontendPluginRegistry.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class OwnCodeScope : public clang::ASTConsumer {
public:
    void HandleTranslationUnit(clang::ASTContext& context) override
    {
        const clang::SourceManager& sources = context.getSourceManager();
        std::vector<clang::Decl*> scope;
        for (clang::Decl* decl : context.getTranslationUnitDecl()->decls()) {
            // A declaration a macro made counts where the macro was used (Q_DECLARE_METATYPE in
            // our own header is our code); one without a place (the compiler's own) is kept.
            const clang::SourceLocation where = decl->getLocation();
            if (where.isValid() && sources.isInSystemHeader(sources.getExpansionLoc(where))) {
                continue;
            }
            scope.push_back(decl);
        }
        context.setTraversalScope(scope);
    }
};

class OwnCodeScopeAction : public clang::PluginASTAction {
protected:
    std::unique_ptr<clang::ASTConsumer> CreateASTConsumer(clang::CompilerInstance&, llvm::StringRef) override
    {
        return std::make_unique<OwnCodeScope>();
    }
    bool ParseArgs(const clang::CompilerInstance&, const std::vector<std::string>&) override { return true; }
    ActionType getActionType() override { return AddBeforeMainAction; }
};

} // namespace

static const clang::FrontendPluginRegistry::Add<OwnCodeScopeAction>
    registration("zamo-own-code-scope", "walk only the declarations outside system headers");
