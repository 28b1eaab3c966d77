/*
 * Keeps a tree of nodes, each owned by its parent or by a hidden root, together with one
 * selection. Edits of nodes report to the view through the tree, while Select stores the new node
 * before it raises the event, so handlers already see it.
 */
#include "framework/tree.h"

#include <algorithm>

namespace fw {

void TreeNode::SetText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    tree_.nodes_changed();
}

int TreeNode::Index() const {
    if (this == &tree_.root_) return 0;
    // A top-level node has a null parent, so its siblings are found through the hidden root.
    const auto& sib = parent_ ? parent_->children_ : tree_.root_.children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](const auto& n) { return n.get() == this; });
    return static_cast<int>(it - sib.begin());
}

TreeNode& TreeNode::Add(std::string name, std::string text) {
    // Top-level nodes hang below the tree's hidden root and have no parent.
    TreeNode* parent = this == &tree_.root_ ? nullptr : this;
    // Nodes are held by pointer, so references returned earlier stay valid when the vector grows.
    children_.push_back(std::make_unique<TreeNode>(tree_, parent, std::move(name), std::move(text)));
    tree_.nodes_changed();
    return *children_.back();
}

TreeNode* TreeNode::Node(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

TreeNode* TreeNode::Find(std::string_view name) const {
    for (const auto& n : children_) {
        if (n->name_ == name) return n.get();
    }
    return nullptr;
}

TreeView::TreeView(Form& form, std::string name, View* parent)
    : View(form, std::move(name), parent), root_(*this, nullptr, {}, {}) {}

TreeNode& TreeView::Add(std::string name, std::string text) { return root_.Add(std::move(name), std::move(text)); }

void TreeView::Clear() {
    // Reset before the nodes are destroyed, so that nobody told of the change meets a dangling
    // selection.
    selected_ = nullptr;
    root_.children_.clear();
    nodes_changed();
}

void TreeView::Select(TreeNode* node) {
    if (node && &node->tree() != this) return;
    // Selecting the same node again raises nothing, which also lets a handler repeat the selection
    // without recursing.
    if (node == selected_) return;
    selected_ = node;
    changed(ViewChange::Selection);
    AfterSelect.raise(*this);
}

// The path {1, 0} gives the first child of the second top-level node; an empty path gives nullptr.
TreeNode* TreeView::NodeAt(const std::vector<int>& path) const {
    const TreeNode* from = &root_;
    TreeNode* at = nullptr;
    for (int i : path) {
        if (!(at = from->Node(i))) return nullptr;
        from = at;
    }
    return at;
}

std::string TreeView::describe() const {
    std::string out;
    auto walk = [&](auto& self, const TreeNode& n, int depth) -> void {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += (&n == selected_ ? "* " : "- ") + n.Text() + "\n";
        for (int i = 0; i < n.Count(); ++i) self(self, *n.Node(i), depth + 1);
    };
    for (int i = 0; i < Count(); ++i) walk(walk, *Node(i), 0);
    return out;
}

}  // namespace fw
