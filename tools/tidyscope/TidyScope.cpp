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
// overloads). What a check reports is the same: the one check that also compares our code with the
// system headers' declarations (bugprone-forward-declaration-namespace) still has the classes it
// compares walked.
//
// Built by .ci/style against the clang of the installed clang-tidy (libclang-N-dev; written for
// clang-tidy 14's interface, Debian 12's); no target of the tree links it.
#include <clang/AST/ASTConsumer.h>
#include <clang/AST/ASTContext.h>
#include <clang/AST/Decl.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Frontend/FrontendPluginRegistry.h>
#include <llvm/ADT/StringSet.h>

#include <memory>
#include <string>
#include <vector>

namespace {

bool inSystemHeader(const clang::SourceManager& sources, const clang::Decl* decl)
{
    // A declaration a macro made counts where the macro was used (Q_DECLARE_METATYPE in our own
    // header is our code); one without a place (the compiler's own) is not a system header's.
    const clang::SourceLocation where = decl->getLocation();
    return where.isValid() && sources.isInSystemHeader(sources.getExpansionLoc(where));
}

// The classes bugprone-forward-declaration-namespace compares: those declared straight in a
// namespace or at file level, no template's and no specialization.
const clang::CXXRecordDecl* comparedClass(const clang::Decl* decl)
{
    const auto* record = llvm::dyn_cast<clang::CXXRecordDecl>(decl);
    if (!record || record->isImplicit() || llvm::isa<clang::ClassTemplateSpecializationDecl>(record) ||
        record->getDescribedClassTemplate() || record->getName().empty()) {
        return nullptr;
    }
    return record;
}

// Calls found(class) for each class the check compares inside a declaration, in the order a whole
// walk meets them: in namespaces, also those inside an extern "C++" block (a class straight in
// such a block is not compared: its parent is the block).
template <typename Found>
void forEachComparedClass(clang::Decl* decl, bool compared, const Found& found)
{
    if (auto* space = llvm::dyn_cast<clang::NamespaceDecl>(decl)) {
        for (clang::Decl* inner : space->decls()) {
            forEachComparedClass(inner, true, found);
        }
    } else if (auto* block = llvm::dyn_cast<clang::LinkageSpecDecl>(decl)) {
        for (clang::Decl* inner : block->decls()) {
            forEachComparedClass(inner, false, found);
        }
    } else if (const clang::CXXRecordDecl* record = comparedClass(decl); record && compared) {
        found(decl, record);
    }
}

class OwnCodeScope : public clang::ASTConsumer {
public:
    void HandleTranslationUnit(clang::ASTContext& context) override
    {
        const clang::SourceManager& sources = context.getSourceManager();
        const clang::TranslationUnitDecl* unit = context.getTranslationUnitDecl();
        llvm::StringSet<> declaredNames;
        for (clang::Decl* decl : unit->decls()) {
            if (!inSystemHeader(sources, decl)) {
                forEachComparedClass(decl, true, [&](clang::Decl*, const clang::CXXRecordDecl* record) {
                    if (!record->isThisDeclarationADefinition()) {
                        declaredNames.insert(record->getName());
                    }
                });
            }
        }
        std::vector<clang::Decl*> scope;
        for (clang::Decl* decl : unit->decls()) {
            if (!inSystemHeader(sources, decl)) {
                scope.push_back(decl);
            } else if (!declaredNames.empty()) {
                // bugprone-forward-declaration-namespace compares a class we declare and never
                // use with the classes of the same name in other namespaces, the system headers'
                // too: those few are still walked.
                forEachComparedClass(decl, true, [&](clang::Decl* found, const clang::CXXRecordDecl* record) {
                    if (declaredNames.contains(record->getName())) {
                        scope.push_back(found);
                    }
                });
            }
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
