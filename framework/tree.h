#pragma once
// A tree of named nodes with texts. Selecting a node, by the user or by the
// program, raises AfterSelect at once (inside the call that selected it).
// No selection is index -1.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/view.h"

namespace fw {

class TreeView;

class TreeNode {
public:
    TreeNode(TreeView& tree, TreeNode* parent, std::string name, std::string text)
        : tree_(tree), parent_(parent), name_(std::move(name)), text_(std::move(text)) {}
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    // The position among its siblings.
    int Index() const;
    TreeNode* Parent() const { return parent_; }
    TreeView& tree() const { return tree_; }

    TreeNode& Add(std::string name, std::string text);
    int Count() const { return static_cast<int>(children_.size()); }
    // The child at `index`, nullptr outside.
    TreeNode* Node(int index) const;
    // The first child named `name`, nullptr when none.
    TreeNode* Find(std::string_view name) const;

private:
    friend class TreeView;
    TreeView& tree_;
    TreeNode* parent_;
    std::string name_;
    std::string text_;
    std::vector<std::unique_ptr<TreeNode>> children_;
};

class TreeView : public View {
public:
    TreeView(Form& form, std::string name, View* parent);

    // Top-level nodes.
    TreeNode& Add(std::string name, std::string text);
    int Count() const { return root_.Count(); }
    TreeNode* Node(int index) const { return root_.Node(index); }
    // Removes every node; nothing is selected then (no event).
    void Clear();

    TreeNode* SelectedNode() const { return selected_; }
    // The selected node's index among its siblings, -1 when none.
    int SelectedIndex() const { return selected_ ? selected_->Index() : -1; }
    // Selects `node` (a node of this tree, or nullptr for none). A change
    // of the selection raises AfterSelect before the call returns.
    void Select(TreeNode* node);
    // The node at a path of indexes from the top, nullptr when none.
    TreeNode* NodeAt(const std::vector<int>& path) const;

    Event AfterSelect;

    // What the user did: chose a node.
    void user_select(TreeNode* node) { Select(node); }

    std::string describe() const override;

private:
    friend class TreeNode;
    void nodes_changed() { changed(ViewChange::Nodes); }

    TreeNode root_;
    TreeNode* selected_ = nullptr;
};

}  // namespace fw
