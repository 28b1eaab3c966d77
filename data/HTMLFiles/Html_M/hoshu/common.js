// Shared script of the setting pages.
var vq = { errors: [], fields: [], ready: false, transit: false };
window.addEventListener('error', function (e) { vq.errors.push(String(e.message)); });

vq.pad = function (v, w) {
  var s = String(v);
  while (s.length < w) s = '0' + s;
  return s;
};

// The name of a format for the indices ix.
vq.fmt = function (f, ix) {
  var k = 0;
  return f.replace(/%(0(\d))?d/g, function (m, z, w) {
    var v = ix[k++];
    return z ? vq.pad(v, +w) : String(v);
  });
};

// Every name of one descriptor: all its sets, or the sets of one row, or the
// selected index of its row dimension.
vq.walk = function (d, row, sel, out) {
  if (d.c <= 0 || d.n <= 0) { out.push(d.f); return; }
  var rowDim = d.r > 0 ? -1 : -d.r, first = 0, ix = [0, 0, 0, 0], s;
  if (d.r > 1 && row >= 1 && row <= d.r) first = (row - 1) * d.c;
  var last = d.r > 1 ? first + d.c : d.c * Math.max(d.r, 1);
  function level(L) {
    if (L < 0) { out.push(vq.fmt(d.f, ix)); return; }
    var dd = d.s[L];
    if (dd === rowDim || dd >= d.n) { level(L - 1); return; }
    var p = (s * d.n + dd) * 2;
    for (var v = d.g[p]; v <= d.g[p + 1]; v++) { ix[dd] = v; level(L - 1); }
  }
  for (s = first; s < last; s++) {
    for (var k = 0; k < d.n; k++) ix[k] = d.g[(s * d.n + k) * 2];
    if (rowDim >= 0) ix[rowDim] = sel;
    level(d.n - 1);
  }
};

// The names of an item in the order of its script's values.
vq.names = function (mode, descs, row) {
  var out = [], per = [];
  for (var i = 0; i < descs.length; i++) {
    var d = descs[i];
    if (mode === 'r' && i > 0) break;
    if (mode === 's' && i > 0 && d.r > 1) break;
    if (mode === 'p' && !(d.r === 1 || d.c === 0)) break;
    var before = out.length;
    vq.walk(d, row, row, out);
    for (var k = before; k < out.length; k++) per.push(d);
  }
  return { names: out, descs: per };
};

vq.rowKey = function (no) { return 'vq.row:' + location.pathname + ':' + no; };

// The row (or selected index) an item shows.
vq.row = function (no, mode, descs) {
  var v = parseInt(sessionStorage.getItem(vq.rowKey(no)) || '', 10);
  if (!isNaN(v)) return v;
  if (mode === 'r') return 1;
  var d = descs[0];
  return d.g[-d.r * 2];
};

vq.start = function () { window.arVals = undefined; };

// Asks for the script of one row or selected index of an item.
vq.load = function (js, no, mode, descs) {
  vq.start();
  document.write('<script src="' + js + '?' + vq.row(no, mode, descs) + '"><\/script>');
};

vq.choose = function (no, v) {
  sessionStorage.setItem(vq.rowKey(no), String(v));
  window.location.reload();
};

// Builds the rows of one item from its descriptors and the values.
vq.item = function (no, mode, descs) {
  var vals = window.arVals;
  if (!vals) { vq.errors.push('no values for item ' + no); vals = []; }
  var row = mode === 'p' ? 0 : vq.row(no, mode, descs);
  var w = vq.names(mode, descs, row);
  var table = document.getElementById('items');
  if (mode !== 'p') {
    var tr = table.insertRow(-1), th = document.createElement('th'), td = tr.insertCell(-1);
    th.textContent = mode === 'r' ? '\u884c' : '\u756a\u53f7';
    tr.insertBefore(th, td);
    var sel = document.createElement('input');
    sel.type = 'number';
    sel.id = 'vq-row-' + no;
    sel.value = String(row);
    var go = document.createElement('button');
    go.type = 'button';
    go.textContent = '\u8868\u793a';
    go.onclick = function () { vq.choose(no, parseInt(sel.value, 10) || 0); };
    td.appendChild(sel);
    td.appendChild(go);
    if (mode === 'r') {
      // The rows there are, and the first and last field of this one.
      var span = document.createElement('span'), first = w.names[0] || '', lastName = w.names[w.names.length - 1] || '';
      span.textContent = ' / ' + descs[0].r + '  ' + first + ' \u301c ' + lastName;
      td.appendChild(span);
    }
  }
  for (var i = 0; i < w.names.length; i++) {
    var name = w.names[i], d = w.descs[i], value = i < vals.length ? vals[i] : '';
    var r = table.insertRow(-1), head = document.createElement('th'), cell = r.insertCell(-1);
    head.textContent = d.l + ' ' + name.replace(/^[a-z]\d+_?/, '');
    r.insertBefore(head, cell);
    var slot = /n(\d)$/.exec(name);
    var hidden = d.k === 'pass' || (d.p > 0 && slot && +slot[1] === d.p);
    var el;
    if (vq.changeable(d, name) && d.k === 'lines' && !hidden) {
      el = vq.lines(name, value);
    } else if (vq.changeable(d, name)) {
      el = document.createElement('input');
      el.type = hidden ? 'password' : 'text';
      if (d.k === 'num') el.inputMode = 'numeric';
      el.name = name;
      el.value = value;
      el.setAttribute('data-o', value);
    } else {
      el = document.createElement('span');
      el.className = 'ro';
      el.textContent = hidden ? '****' : value;
    }
    el.id = 'f-' + name;
    cell.appendChild(el);
    vq.fields.push({ name: name, value: value, edit: vq.changeable(d, name) });
  }
  window.arVals = undefined;
};

// The values of one request list: the server's script names its array after
// the page ("16tansyuku_"), which no script can declare, so the text is read
// and its array taken apart here. False when the list did not come.
vq.fetchList = function (url, out) {
  var x = new XMLHttpRequest();
  x.open('GET', url, false);
  x.overrideMimeType('text/plain; charset=Shift_JIS');
  x.send();
  var t = x.status === 200 ? x.responseText : '', a = t.indexOf('=['), b = t.lastIndexOf('];');
  if (a < 0 || b < a) return false;
  var inner = t.substring(a + 2, b).replace(/^ /, '');
  if (inner) Array.prototype.push.apply(out, inner.slice(1, -1).split('","'));
  return true;
};

// An item read through the page's request list (item 0): its names are the
// requests, sent in runs that keep each address short.
vq.list = function (js, no, mode, descs) {
  var row = mode === 'p' ? 0 : vq.row(no, mode, descs);
  var names = vq.names(mode, descs, row).names, vals = [], i = 0;
  while (i < names.length) {
    var q = names[i++];
    while (i < names.length && q.length + names[i].length < 600) q += '&' + names[i++];
    if (!vq.fetchList(js + '?' + q, vals)) vq.errors.push('no values from ' + js);
  }
  window.arVals = vals;
  vq.item(no, mode, descs);
};

// Whether a field of a family may be changed: families that name their
// changeable slots show the others only.
vq.changeable = function (d, name) {
  if (!d.e) return false;
  if (!d.o) return true;
  var slot = /n(\d)$/.exec(name);
  return !!slot && d.o.indexOf(slot[1]) >= 0;
};

// A field that is not sent although its key changed: a button's empty third
// value (the button is then set from its second value alone).
vq.unposted = function (el) { return /^i92_.*n3$/.test(el.name) && el.value === ''; };

// A text that may hold line breaks: its text is the stored value as it
// stands (line ends included); a change is told from the edited value.
vq.lines = function (name, value) {
  var el = document.createElement('textarea');
  el.name = name;
  el.rows = 2;
  el.cols = 60;
  el.textContent = value;
  el.setAttribute('data-o', el.value);
  return el;
};

// Fields sent together: the values of one programme line or key.
vq.key = function (n) { return /^(h|i92)/.test(n) ? n.replace(/n\d$/, '') : n; };

// True when the page's encoding holds every character of s: the address
// parser writes a character it cannot encode as a numeric reference.
vq.sjis = function (s) {
  var a = document.createElement('a');
  a.href = 'x?' + String(s).replace(/[\x00-\x7f]/g, 'a');
  return a.search.indexOf('%26%23') < 0;
};

vq.submit = function (form) {
  var inputs = form.querySelectorAll('input[name],textarea[name]'), changed = {}, bad = [], any = false, i;
  for (i = 0; i < inputs.length; i++)
    if (inputs[i].value !== inputs[i].getAttribute('data-o')) { changed[vq.key(inputs[i].name)] = true; any = true; }
  for (i = 0; i < inputs.length; i++) {
    var el = inputs[i];
    if (!changed[vq.key(el.name)] || vq.unposted(el)) el.disabled = true;
    else if (!vq.sjis(el.value)) bad.push(el.name);
  }
  if (bad.length || !any) {
    for (i = 0; i < inputs.length; i++) inputs[i].disabled = false;
    window.alert(bad.length ? '\u30b7\u30d5\u30c8JIS\u3067\u8868\u305b\u306a\u3044\u6587\u5b57\u304c\u3042\u308a\u307e\u3059: ' + bad.join(', ')
                            : '\u5909\u66f4\u3055\u308c\u305f\u9805\u76ee\u306f\u3042\u308a\u307e\u305b\u3093\u3002');
    return false;
  }
  return true;
};

// The command page: the lines are kept in the session, so that the result
// page can tell which of them failed.
vq.commands = function (form) {
  var text = document.getElementById('lines').value.split(/\r?\n/), lines = [], i;
  for (i = 0; i < text.length; i++) {
    var t = text[i].replace(/\s+/g, '');
    if (!t) continue;
    if (!/^\d{3,4}\*[\d_\-.]*$/.test(t)) {
      window.alert('\u5165\u529b\u3067\u304d\u306a\u3044\u30b3\u30de\u30f3\u30c9\u3067\u3059: ' + t);
      return false;
    }
    if (t.charAt(t.length - 1) !== '.') t += '.';
    lines.push(t);
  }
  if (!lines.length) return false;
  document.getElementById('c').value = lines.join('');
  sessionStorage.setItem('vq.commands', JSON.stringify(lines));
  return true;
};

vq.result = function () {
  var out = document.getElementById('result');
  if (!out) return;
  var lines = JSON.parse(sessionStorage.getItem('vq.commands') || 'null');
  if (!lines) return;
  sessionStorage.removeItem('vq.commands');
  var m = /[?&]e(-?\d+)/.exec(location.search), mask = m ? (Number(m[1]) >>> 0) : 0;
  var list = document.createElement('ul');
  for (var i = 0; i < lines.length; i++) {
    var li = document.createElement('li'), failed = ((mask >>> (i % 32)) & 1) === 1;
    li.className = failed ? 'failed' : 'done';
    li.textContent = lines[i] + (failed ? ' \u2026 \u8a2d\u5b9a\u3067\u304d\u307e\u305b\u3093\u3067\u3057\u305f' : ' \u2026 \u8a2d\u5b9a\u3057\u307e\u3057\u305f');
    list.appendChild(li);
  }
  var head = document.createElement('p');
  head.id = 'result-head';
  head.textContent = mask ? '\u8a2d\u5b9a\u3067\u304d\u306a\u304b\u3063\u305f\u30b3\u30de\u30f3\u30c9\u304c\u3042\u308a\u307e\u3059\u3002'
                          : '\u3059\u3079\u3066\u306e\u30b3\u30de\u30f3\u30c9\u3092\u8a2d\u5b9a\u3057\u307e\u3057\u305f\u3002';
  out.appendChild(head);
  out.appendChild(list);
};

// A page answered to a post is followed by the server's script that opens
// the page again: such a page is passed through without acting on it.
vq.done = function () {
  document.addEventListener('DOMContentLoaded', function () {
    var s = document.getElementsByTagName('script');
    for (var i = 0; i < s.length; i++)
      if (!s[i].src && /location\.(replace|href)/.test(s[i].text)) vq.transit = true;
    if (!vq.transit) vq.result();
    if (typeof vq.menu === 'function') vq.menu();
    vq.ready = true;
  });
};
