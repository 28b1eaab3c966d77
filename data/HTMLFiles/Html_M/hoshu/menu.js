// The links of every setting page.
vq.menu = function () {
  var m = document.getElementById('menu');
  if (!m) return;
  var links = [['../hoshu.html', 'メニュー'], ['../hoshu_hkisei.html', '発信規制番号'],
               ['../hoshu_kyohi.html', '着信拒否番号'], ['command.html', 'コマンド入力']];
  for (var i = 0; i < links.length; i++) {
    var a = document.createElement('a');
    a.href = links[i][0];
    a.textContent = links[i][1];
    m.appendChild(a);
    if (i + 1 < links.length) m.appendChild(document.createTextNode(' | '));
  }
};
