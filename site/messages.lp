<%
-- Lists the system messages of the database through AspProc: one dbOpen,
-- then a loop over the shared record set. ?q= keeps the keys that contain
-- the given text; ?lang=n shows the second language's label texts.
local sv = qvTome.SysVar()
%><!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>qvTome</title>
<link rel="stylesheet" href="site.css">
<% sv:Init("qvtome") %>
</head>
<%
sv.vImageDir = "images"
if Request.QueryString("lang") ~= "" then sv.FirstLanguage = Request.QueryString("lang") end
local lang = sv.FirstLanguage
local filter = Request.QueryString("q")
local wanted = filter:lower()

-- Messages are HTML by design; here their source text is shown.
local function cell(value)
  return Server.HTMLEncode(value or "")
end
%>
<body>
<div class="qvHeader">
  <span class="qvLanguages"><a href="default.lp?lang=<%= lang %>"><img
    src="<%= sv.vImageDir %>mark_book.gif" width="16" height="16" alt=""> qvTome</a></span>
  <h1><%= sv:GetSystemMsg("SiteMessagesTitle") %></h1>
</div>

<form method="get" action="messages.lp">
  <input type="hidden" name="lang" value="<%= lang %>">
  <input type="text" name="q" value="<%= Server.HTMLEncode(filter) %>" size="30">
  <input type="submit" value="&#128269;">
</form>

<table class="qvList">
<tr><th>dbName</th><th>dbMsg_e</th><th>dbMsg_n</th><th>dbOrder</th></tr>
<%
local ap = qvTome.AspProc()
ap:dbOpen("qvSystemMsg", "dbName, dbMsg_e, dbMsg_n, dbOrder", "order by dbOrder, ID")
local rs = ap.RecordSet
local shown, total = 0, 0
while not rs.EOF do
  total = total + 1
  local name = rs("dbName") or ""
  if wanted == "" or name:lower():find(wanted, 1, true) then
    shown = shown + 1 %>
<tr><td class="qvKey"><%= cell(name) %></td><td><%= cell(rs("dbMsg_e")) %></td>
  <td><%= cell(rs("dbMsg_n")) %></td><td><%= rs("dbOrder") %></td></tr>
<%
  end
  rs:MoveNext()
end
ap:dbClose()
%>
</table>
<p><%= shown %> / <%= total %></p>

<div class="qvFooter"><%= sv:GetSystemMsg("msgPageFoot") %></div>
</body>
</html>
